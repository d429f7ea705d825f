#pragma once
// The chips store with the 3-D views its caller makes; tal::run_chips_select runs it with the
// game's own.

#include "Ui/Scene/Scene.h"
#include "ui/store_frame/store_views.h"

namespace tal {

class game_controls;
struct sound_engine;
struct localization;

// Always 999999, when the player leaves.
int run_chips_store(game_controls& controls, sound_engine& sound, const localization& texts, Ostrel::Ui::Scene& scene,
                    const store_views& views);

}  // namespace tal
