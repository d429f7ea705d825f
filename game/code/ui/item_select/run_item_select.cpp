/*
 * Passes its arguments on to run_item_store together with the views from game_store_views, and
 * returns the category it gets back.
 */
#include "ui/item_select/item_store.h"
#include "ui/store_frame/game_store_views.h"
#include "ui_control/ui_control.h"

namespace tal {

int run_item_select(game_controls& controls, sound_engine& sound, const localization& texts, Ostrel::Ui::Scene& scene,
                    save_game_initializing&, int category)
{
    return run_item_store(controls, sound, texts, scene, category, game_store_views());
}

}  // namespace tal
