#pragma once
// What the store screens show in 3-D, made by the caller: the planet behind the screen and the
// character on its stage. The screens make them at their place in the drawing order.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "Ui/Scene/Scene.h"
#include "Ui/Visible/Visible.h"
#include "ui/item_grid/store_character.h"

namespace tal {

class save_game_data;

struct character_place {
    float x, y, z;
};

struct store_views {
    // Under layer 0's root, before the screen's dialog; held until the screen returns.
    boost::function<boost::shared_ptr<void>(Ostrel::Ui::Scene& scene)> make_background;
    // The character as the slot dresses it, under the dialog's node, seen from (0, 1, 4.5).
    boost::function<boost::shared_ptr<turning_character>(Ostrel::Ui::Scene& scene, Ostrel::Ui::Visible& parent,
                                                         character_place place, save_game_data* slot)>
        make_character;
    // The same with the try-on bookkeeping of the item store.
    boost::function<boost::shared_ptr<store_character>(Ostrel::Ui::Scene& scene, Ostrel::Ui::Visible& parent,
                                                       character_place place, save_game_data* slot)>
        make_dressed_character;
};

}  // namespace tal
