/*
 * Runs the chips store with the game's own views; the save argument stays unnamed because
 * run_chips_store fetches the current slot itself.
 */
#include "ui/chips_select/chips_store.h"
#include "ui/store_frame/game_store_views.h"
#include "ui_control/ui_control.h"

namespace tal {

int run_chips_select(game_controls& controls, sound_engine& sound, const localization& texts, Ostrel::Ui::Scene& scene,
                     save_game_initializing&)
{
    return run_chips_store(controls, sound, texts, scene, game_store_views());
}

}  // namespace tal
