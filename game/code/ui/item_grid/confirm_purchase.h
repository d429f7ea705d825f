#pragma once
// Confirming the selected box of the item store: equip an owned item, buy one with coins after a
// question, or, on the "None" box, take off what the category wears. The save slot changes in
// memory only; the front end writes the file later.

#include "Ui/Scene/Scene.h"
#include "ui/item_grid/buttons_display.h"
#include "ui/item_grid/tick_state.h"

namespace tal {

class game_controls;
struct sound_engine;
struct localization;
struct dialog;

// The focus then goes back to the selected box, or the "None" box.
void confirm_purchase(dialog& box, tick_state& state, buttons_display& display, game_controls& controls,
                      sound_engine& sound, const localization& texts, Ostrel::Ui::Scene& scene);

}  // namespace tal
