#pragma once
// The store and wardrobe of one clothing category with the 3-D views its caller makes;
// tal::run_item_select runs it with the game's own.

#include "Ui/Scene/Scene.h"
#include "ui/store_frame/store_views.h"

namespace tal {

class game_controls;
struct sound_engine;
struct localization;

// The category, when the player leaves. Only what was bought or equipped stays on the
// character, and the items that had the focus count as seen.
int run_item_store(game_controls& controls, sound_engine& sound, const localization& texts, Ostrel::Ui::Scene& scene,
                   int category, const store_views& views);

}  // namespace tal
