/*
 * Runs the character screen with the views from game_store_views and returns the chosen id,
 * ignoring the two unnamed arguments.
 */
#include "ui/char_select/char_screen.h"
#include "ui/store_frame/game_store_views.h"
#include "ui_control/ui_control.h"

namespace tal {

int run_char_select(game_controls& controls, sound_engine& sound, const localization& texts, Ostrel::Ui::Scene& scene,
                    save_game_initializing&, bool, int focus)
{
    return run_char_screen(controls, sound, texts, scene, focus, game_store_views());
}

}  // namespace tal
