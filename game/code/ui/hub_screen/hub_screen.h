#pragma once

namespace tal {

class save_game_data;

// Whether the slot owns a wearable item it has not looked at yet, which the store's "new" mark
// tells.
bool store_has_new_items(const save_game_data* slot);

}  // namespace tal
