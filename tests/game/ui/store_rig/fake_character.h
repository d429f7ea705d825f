#pragma once
// The character the store dresses, as bookkeeping only: which items it wears in the order they
// were put on, and the equipped item taken off to make room for a try-on.

#include <utility>
#include <vector>

#include "ui/item_grid/store_character.h"

namespace uitest {

class fake_character : public tal::store_character {
public:
    // Wears what the slot marks as equipped, category by category.
    explicit fake_character(const tal::save_game_data* slot);

    int try_on(tal::save_game_data* slot, int category, int item) override;
    void take_off_category(tal::save_game_data* slot, int category) override;
    void undo_try_on(tal::save_game_data* slot) override;
    void restore_taken_off() override;
    void forget_taken_off(tal::save_game_data* slot) override;
    void equip_last(tal::save_game_data* slot) override;
    void store_body_parts(tal::save_game_data*) override { body_parts_stored = true; }
    void turn(bool right) override { turns.push_back(right); }

    using worn_item = std::pair<int, int>;
    std::vector<worn_item> worn;
    worn_item taken_off = {-1, -1};
    // Every item tried on, in order.
    std::vector<worn_item> tried;
    std::vector<bool> turns;
    bool body_parts_stored = false;
};

}  // namespace uitest
