// The store's try-on bookkeeping over a real slot and the real catalogue: which items the
// character wears, which equipped item was taken off for a try-on, which body parts show, and
// the state bits it writes. The worn models are stood in for by their file names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/items/items.h"
#include "services/save_data/save_game_data.h"
#include "ui/wardrobe/wardrobe.h"

namespace {

using tal::worn_item;

constexpr int hats = 0, gloves = 1, pants = 3, shoes = 4;
// Ten bits, one for each body part of a species; the body part test below asserts the same count
// of ten.
constexpr std::uint32_t all_parts = 0x3FF;

// The first item of the category that hides exactly these parts.
int item_hiding(int category, std::uint32_t mask)
{
    // The whole mask must match, so asking for 0x1 never returns a helmet that hides 0x11.
    for (int item = 0; item < tal::item_count(category); ++item)
        if (tal::get_item(category, item)->covered_parts == mask)
            return item;
    // ADD_FAILURE marks the test failed without stopping it, so the caller goes on with item 0 and
    // its later expectations may fail as well. The first message is the one to read.
    ADD_FAILURE() << "no item of category " << category << " hides " << mask;
    return 0;
}

class Wardrobe : public testing::Test {
protected:
    std::string model_of(int category, int item) const { return tal::get_item(category, item)->model; }

    // Equipped in the slot and worn, as the preview's construction leaves it.
    void wear_equipped(int category, int item)
    {
        // put_on is not given the slot, so the equipped state has to be written separately. The
        // three bits together are the 7 that the tests compare with.
        tal::set_slot_item_state(slot.get(), category, item, tal::item_owned | tal::item_seen | tal::item_worn);
        dressing.put_on(category, item, *tal::get_item(category, item));
    }

    int state(int category, int item) const { return tal::slot_item_state(slot.get(), category, item); }

    boost::shared_ptr<tal::save_game_data> slot = tal::make_save_game_data();
    std::vector<std::string> models;
    // The callbacks write to models, so that list is declared first: it is built before the
    // wardrobe and destroyed after it. The second callback erases by index, which keeps the list
    // in step with the worn items only while both have the same order.
    tal::wardrobe dressing{{[this](const tal::item_record& record) { models.push_back(record.model); },
                            [this](std::size_t k) { models.erase(models.begin() + std::ptrdiff_t(k)); }}};
};

TEST_F(Wardrobe, TryingOnOverAnEquippedHatRemembersItAndSharesTheHiddenPart)
{
    // The masks overlap in bit 0. With the cap on, 0x3FF becomes 0x3FE; with the helmet in its
    // place it becomes 0x3EE, as bit 4 goes too.
    const int cap = item_hiding(hats, 0x1), helmet = item_hiding(hats, 0x11);
    dressing.shown_parts = all_parts;
    wear_equipped(hats, cap);
    ASSERT_EQ(dressing.shown_parts, all_parts & ~0x1u);

    // The helmet is not owned, so trying it on returns its price. The cap leaves the worn list but
    // is kept as the item taken off, because the slot says it is equipped.
    EXPECT_EQ(dressing.try_on(slot.get(), hats, helmet), tal::get_item(hats, helmet)->price);
    EXPECT_EQ(dressing.taken_off(), (worn_item{hats, cap}));
    EXPECT_EQ(dressing.worn(), (std::vector<worn_item>{{hats, helmet}}));
    EXPECT_EQ(models, (std::vector<std::string>{model_of(hats, helmet)}));
    EXPECT_EQ(dressing.shown_parts, all_parts & ~0x11u) << "the ears show for the swap and are hidden again";
    EXPECT_EQ(state(hats, helmet), 0) << "a hat not owned is not marked seen";

    // Undoing removes the helmet and shows both of its parts, but does not bring the cap back.
    // That is a separate step, restore_taken_off, which also empties the memory of the item taken
    // off.
    dressing.undo_try_on(slot.get());
    EXPECT_TRUE(dressing.worn().empty());
    EXPECT_TRUE(models.empty());
    EXPECT_EQ(dressing.shown_parts, all_parts);

    dressing.restore_taken_off();
    EXPECT_EQ(dressing.worn(), (std::vector<worn_item>{{hats, cap}}));
    EXPECT_EQ(models, (std::vector<std::string>{model_of(hats, cap)}));
    EXPECT_EQ(dressing.shown_parts, all_parts & ~0x1u);
    EXPECT_EQ(dressing.taken_off(), worn_item{});
    EXPECT_EQ(state(hats, cap), 7) << "the restored hat is still equipped";
}

TEST_F(Wardrobe, APartTwoWornItemsHideStaysHiddenWhenOneComesOff)
{
    // Bit 1 lies in both masks, 0x2 and 0x222. Taking the boots off may show only parts that no
    // remaining item hides, so the result is 0x3FF without 0x222, which is 0x1DD.
    const int boots = item_hiding(shoes, 0x2), overalls = item_hiding(pants, 0x222);
    dressing.shown_parts = all_parts;
    wear_equipped(shoes, boots);
    wear_equipped(pants, overalls);

    dressing.take_off_category(slot.get(), shoes);
    EXPECT_EQ(dressing.worn(), (std::vector<worn_item>{{pants, overalls}}));
    EXPECT_EQ(models, (std::vector<std::string>{model_of(pants, overalls)}));
    EXPECT_EQ(dressing.shown_parts, all_parts & ~0x222u) << "the feet stay under the overalls";
    EXPECT_EQ(dressing.taken_off(), (worn_item{shoes, boots}));

    dressing.take_off_category(slot.get(), hats);
    EXPECT_EQ(dressing.worn().size(), 1u) << "nothing of the category is worn: nothing changes";
}

TEST_F(Wardrobe, AnEquippedItemIsNeverUndone)
{
    // Both calls work on the last worn item, so they must accept an empty list.
    dressing.undo_try_on(slot.get());
    dressing.equip_last(slot.get());
    EXPECT_TRUE(models.empty()) << "with nothing worn, neither does anything";

    // The slot marks these mittens as equipped, unlike the helmet in the first test, whose state
    // was 0. The undo therefore leaves them on, and parts 2 and 3 stay hidden.
    const int mittens = item_hiding(gloves, 0xC);
    dressing.shown_parts = all_parts;
    wear_equipped(gloves, mittens);
    dressing.undo_try_on(slot.get());
    EXPECT_EQ(dressing.worn(), (std::vector<worn_item>{{gloves, mittens}}));
    EXPECT_EQ(models.size(), 1u);
    EXPECT_EQ(dressing.shown_parts, all_parts & ~0xCu);
}

TEST_F(Wardrobe, TryingOnAnOwnedItemMarksItSeenAndCostsNothing)
{
    const int mittens = item_hiding(gloves, 0xC);
    // Owned but not yet seen: the try-on costs 0 and adds the seen bit. The worn bit stays clear,
    // since trying on is not equipping.
    tal::set_slot_item_state(slot.get(), gloves, mittens, tal::item_owned);
    EXPECT_EQ(dressing.try_on(slot.get(), gloves, mittens), 0);
    EXPECT_EQ(state(gloves, mittens), tal::item_owned | tal::item_seen);
    EXPECT_EQ(dressing.taken_off(), worn_item{}) << "nothing equipped was taken off";

    EXPECT_EQ(dressing.try_on(slot.get(), gloves, -1), 0);
    EXPECT_EQ(dressing.worn().size(), 1u) << "no item: nothing changes";
}

TEST_F(Wardrobe, EquippingAndForgettingWriteTheStateBits)
{
    // The cap starts at 7 and the helmet with the seen bit alone. equip_last gives the helmet the
    // owned and worn bits, and forget_taken_off clears the cap's worn bit, so the slot ends with
    // one equipped hat.
    const int cap = item_hiding(hats, 0x1), helmet = item_hiding(hats, 0x11);
    wear_equipped(hats, cap);
    tal::set_slot_item_state(slot.get(), hats, helmet, tal::item_seen);
    dressing.try_on(slot.get(), hats, helmet);

    dressing.equip_last(slot.get());
    dressing.forget_taken_off(slot.get());
    EXPECT_EQ(state(hats, helmet), 7);
    EXPECT_EQ(state(hats, cap), tal::item_owned | tal::item_seen) << "the old hat is owned, no longer equipped";
    EXPECT_EQ(dressing.taken_off(), worn_item{});

    dressing.restore_taken_off();
    EXPECT_EQ(dressing.worn().size(), 1u) << "a forgotten hat does not come back";
}

TEST_F(Wardrobe, StoringBodyPartsSetsOnlyTheEquippedBitsOfTheSpecies)
{
    // A body part's item number is the species times ten plus the part, so species 2 has items 20
    // to 29, and item 30 is the first part of species 3.
    constexpr int cat = 2;
    const int parts = tal::parts_per_species();
    ASSERT_EQ(parts, 10);
    tal::set_slot_item_state(slot.get(), tal::body_category, cat * parts + 0, tal::item_owned | tal::item_worn);
    tal::set_slot_item_state(slot.get(), tal::body_category, cat * parts + 1, tal::item_seen);
    // Parts 1 and 9 are shown. Storing clears the worn bit of item 20 and sets it on items 21 and
    // 29, while the owned and seen bits keep their values.
    dressing.shown_parts = 0x2 | 0x200;

    dressing.store_body_parts(slot.get(), cat);
    EXPECT_EQ(state(tal::body_category, cat * parts + 0), tal::item_owned);
    EXPECT_EQ(state(tal::body_category, cat * parts + 1), tal::item_seen | tal::item_worn);
    EXPECT_EQ(state(tal::body_category, cat * parts + 9), tal::item_worn);
    EXPECT_EQ(state(tal::body_category, cat * parts + 5), 0);
    EXPECT_EQ(state(tal::body_category, 3 * parts + 0), tal::item_worn) << "another species' parts are untouched";
}

}  // namespace
