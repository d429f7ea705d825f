#pragma once
// The character the store dresses, without models: the store's try-on bookkeeping over the slot,
// with a log of what was tried on and of the turns.

#include <vector>

#include "ui/item_grid/store_character.h"
#include "ui/wardrobe/wardrobe.h"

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
    void store_body_parts(tal::save_game_data* slot) override;
    void turn(bool right) override { turns.push_back(right); }

    const std::vector<tal::worn_item>& worn() const { return m_wardrobe.worn(); }

    // Every item tried on, in order.
    std::vector<tal::worn_item> tried;
    std::vector<bool> turns;
    bool body_parts_stored = false;

private:
    tal::wardrobe m_wardrobe;
    int m_species;
};

}  // namespace uitest
