// The item state bits of one category as the stores read and change them.

#include <gtest/gtest.h>

#include "services/items/items.h"
#include "services/save_data/save_game_data.h"
#include "ui/category_items/category_items.h"

namespace {

constexpr int chips = tal::chip_category;

// A state is a sum of bits: 1 owned, 2 seen, 4 worn. Items 3 and 4 both carry the worn bit, and
// the lower index is returned; -1 means that nothing in the category is worn.
TEST(CategoryItems, TheEquippedItemIsTheFirstWornOne)
{
    const boost::shared_ptr<tal::save_game_data> slot = tal::make_save_game_data();
    EXPECT_EQ(tal::equipped_item_index(slot.get(), chips), -1);
    EXPECT_FALSE(tal::category_has_equipped(slot.get(), chips));
    // Worn without being owned still counts: the bit alone decides.
    tal::set_slot_item_state(slot.get(), chips, 3, tal::item_worn);
    tal::set_slot_item_state(slot.get(), chips, 4, 7);
    EXPECT_EQ(tal::equipped_item_index(slot.get(), chips), 3);
    EXPECT_TRUE(tal::category_has_equipped(slot.get(), chips));
    // Another category is another row of the grid.
    EXPECT_EQ(tal::equipped_item_index(slot.get(), 0), -1);
}

// Asking for the price also sets the seen bit: 0 becomes 2, 1 becomes 3 and 5 becomes 7. An owned
// item costs 0, and index -1 stands for no item.
TEST(CategoryItems, PriceToPayMarksTheItemSeen)
{
    struct price_case {
        const char* what;
        int item;
        int state;
        int price;
        int state_after;
    };
    const price_case cases[] = {
        {"not owned: its price", 1, 0, 4000, 2},
        {"owned: nothing", 1, 1, 0, 3},
        {"owned and worn: nothing", 3, 5, 0, 7},
        {"no item: nothing, nothing written", -1, 0, 0, 0},
    };
    for (const price_case& c : cases) {
        const boost::shared_ptr<tal::save_game_data> slot = tal::make_save_game_data();
        if (c.item >= 0)
            tal::set_slot_item_state(slot.get(), chips, c.item, c.state);
        // A copy of the whole grid, so that the row without an item can show that no state at all
        // was written.
        const std::vector<std::int32_t> before = slot->items;
        EXPECT_EQ(tal::price_to_pay(slot.get(), chips, c.item), c.price) << c.what;
        if (c.item >= 0)
            EXPECT_EQ(tal::slot_item_state(slot.get(), chips, c.item), c.state_after) << c.what;
        else
            EXPECT_EQ(slot->items, before) << c.what;
    }
}

// Equipping item 4 clears the worn bit of the others, 7 to 3 and 5 to 1, and adds it to item 4, 3
// to 7. Index -1 takes the bit off without setting another, so item 4 returns to 3. Owned and seen
// bits stay as they were.
TEST(CategoryItems, EquipOnlyLeavesOneWornItemAndTheOtherBits)
{
    const boost::shared_ptr<tal::save_game_data> slot = tal::make_save_game_data();
    tal::set_slot_item_state(slot.get(), chips, 0, 7);
    tal::set_slot_item_state(slot.get(), chips, 2, 5);
    tal::set_slot_item_state(slot.get(), chips, 4, 3);
    tal::set_slot_item_state(slot.get(), 0, 0, 7);
    tal::equip_only(slot.get(), chips, 4);
    EXPECT_EQ(tal::slot_item_state(slot.get(), chips, 0), 3);
    EXPECT_EQ(tal::slot_item_state(slot.get(), chips, 2), 1);
    EXPECT_EQ(tal::slot_item_state(slot.get(), chips, 4), 7);
    tal::equip_only(slot.get(), chips, -1);
    EXPECT_EQ(tal::equipped_item_index(slot.get(), chips), -1);
    EXPECT_EQ(tal::slot_item_state(slot.get(), chips, 4), 3);
    EXPECT_EQ(tal::slot_item_state(slot.get(), 0, 0), 7) << "other categories are left alone";
}

}  // namespace
