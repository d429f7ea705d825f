#pragma once
// The store's character without models, with a log of what was tried on and of the turns.

#include <vector>

#include "ui/store_frame/wardrobe_character.h"

namespace uitest {

class fake_character : public tal::wardrobe_character {
public:
    using tal::wardrobe_character::wardrobe_character;

    int try_on(tal::save_game_data* slot, int category, int item) override
    {
        tried.push_back({category, item});
        return tal::wardrobe_character::try_on(slot, category, item);
    }
    void store_body_parts(tal::save_game_data* slot) override
    {
        tal::wardrobe_character::store_body_parts(slot);
        body_parts_stored = true;
    }
    void turn(bool right) override { turns.push_back(right); }

    // Every item tried on, in order.
    std::vector<tal::worn_item> tried;
    std::vector<bool> turns;
    bool body_parts_stored = false;
};

}  // namespace uitest
