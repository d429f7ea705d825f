#pragma once
// The four key prompts of the store screens and the turning of their character: each frame the
// prompts follow the input device in use (and with them the game's mouse cursor), and the
// character turns while a turn action is held.

#include <boost/shared_ptr.hpp>

#include "ui/controls/controls.h"
#include "ui/item_grid/store_character.h"

namespace tal {

class game_controls;

struct store_prompts {
    boost::shared_ptr<image_control> back;
    boost::shared_ptr<image_control> confirm;
    boost::shared_ptr<image_control> left_turn;
    boost::shared_ptr<image_control> right_turn;
};

void refresh_store_prompts(const store_prompts& prompts);
// Right first; holding both turns back and forth within the frame.
void turn_with_controls(turning_character& character, const game_controls& controls);

}  // namespace tal
