#pragma once
// Whether a category of the character screen has items the player owns but has not looked at.

namespace tal {

class save_game_data;

// False for a category that is not worn (the fur, chip and body categories).
bool category_has_new_items(const save_game_data* slot, int category);

}  // namespace tal
