#pragma once
// A character of the store screens that keeps the try-on bookkeeping over the save slot and draws
// nothing: what the stores dress while no drawn character stands on their stage.

#include "ui/item_grid/store_character.h"
#include "ui/wardrobe/wardrobe.h"

namespace tal {

class wardrobe_character : public store_character {
public:
    // Wears what the slot marks as equipped, category by category, and shows the body parts the
    // slot marks as shown.
    explicit wardrobe_character(const save_game_data* slot);

    int try_on(save_game_data* slot, int category, int item) override;
    void take_off_category(save_game_data* slot, int category) override;
    void undo_try_on(save_game_data* slot) override;
    void restore_taken_off() override;
    void forget_taken_off(save_game_data* slot) override;
    void equip_last(save_game_data* slot) override;
    void store_body_parts(save_game_data* slot) override;
    void turn(bool) override {}

    const std::vector<worn_item>& worn() const { return m_wardrobe.worn(); }

private:
    wardrobe m_wardrobe;
    int m_species;
};

}  // namespace tal
