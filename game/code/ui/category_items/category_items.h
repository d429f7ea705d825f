#pragma once
// The save slot's item state bits of one catalogue category, as both stores read and change them.

namespace tal {

class save_game_data;

// The first item of the category worn, -1 when none is.
int equipped_item_index(const save_game_data* slot, int category);
bool category_has_equipped(const save_game_data* slot, int category);
// What confirming the item costs: 0 when owned, else its price. From now on the item counts as
// seen. An item below 0 (none) costs nothing and changes nothing.
int price_to_pay(save_game_data* slot, int category, int item);
// The item becomes the only one worn of its category; with an item below 0 none is worn.
void equip_only(save_game_data* slot, int category, int item);

}  // namespace tal
