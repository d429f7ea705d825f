#pragma once
// Confirming the selected row of the chips store: equip an owned chip (or none), or buy one with
// coins after a question. The save slot changes in memory only.

#include "Ui/Scene/Scene.h"
#include "ui/chips_select/chip_rows.h"
#include "ui/chips_select/chips_state.h"

namespace tal {

class game_controls;
struct sound_engine;
struct localization;

void confirm_chip(chips_state& state, chip_rows& rows, game_controls& controls, sound_engine& sound,
                  const localization& texts, Ostrel::Ui::Scene& scene);

}  // namespace tal
