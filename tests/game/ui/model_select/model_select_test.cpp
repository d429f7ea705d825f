// The body select in the UI rig, on the demo data set's characters: what the focus shows, what
// confirming and back write into the slot, and clicks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/creation_rig/creation_rig.h"
#include "services/items/items.h"
#include "services/save_data/save_game_data.h"
#include "ui_control/ui_control.h"
#include "user32/keys.h"

namespace {

using uitest::click_at;
using uitest::press;

// The species in the order of the bodies on the screen, so left from dog is cat. A body item's
// index is species * 10 + part: the cat's part 4 is item 24.
constexpr int bird = 0, horse = 1, cat = 2, dog = 3;
constexpr int body = tal::body_category;

// Each test puts a species, a skin and a mask of worn parts into the slot with set_character, runs
// the screen on a script, then reads the slot back.
class ModelSelect : public testing::Test {
protected:
    int run(std::vector<uitest::input_frame> script)
    {
        rig.ui.script(std::move(script));
        return tal::run_model_select(rig.ui.controls, rig.ui.sound, *rig.ui.texts, rig.ui.scene, rig.save);
    }

    // The equipped bits of the species' ten body items, bit i for part i.
    unsigned equipped(int species) const
    {
        unsigned parts = 0;
        // Compares the whole state, not just the worn bit, so a part that is also marked owned or
        // seen would not count.
        for (int part = 0; part < 10; ++part)
            if (rig.state(body, species * 10 + part) == tal::item_worn)
                parts |= 1u << part;
        return parts;
    }

    uitest::creation_rig rig;
};

TEST_F(ModelSelect, ConfirmingAnotherSpeciesStoresItWithSkin0AndTheSamePartNumbers)
{
    // 0x2F0 is parts 4 to 7 and 9, so the dog wears items 34 to 37 and 39. After the change the
    // cat must wear 24 to 27 and 29.
    rig.set_character(dog, 6, 0x2F0);
    // Gives a third species a state of its own, so the loop below shows that more than the old
    // species' items are cleared.
    tal::set_slot_item_state(rig.slot, body, bird * 10 + 3, tal::item_owned | tal::item_seen);
    EXPECT_EQ(run({press(VK_LEFT), {}, press(VK_RETURN)}), tal::screen_keep);
    EXPECT_EQ(tal::slot_species(rig.slot), cat);
    EXPECT_EQ(tal::slot_skin(rig.slot), 0);
    EXPECT_EQ(equipped(cat), 0x2F0u);
    for (int item = 0; item < 40; ++item) {
        if (item / 10 != cat) {
            EXPECT_EQ(rig.state(body, item), 0) << "item " << item << ": every other body item is cleared";
        }
    }
}

TEST_F(ModelSelect, FocusingABodyShowsItWithSkin0AndBackKeepsTheSlotsSpecies)
{
    rig.set_character(dog, 6, 0x0F0);
    tal::set_slot_item_state(rig.slot, body, horse * 10 + 1, tal::item_owned | tal::item_worn);
    // Made before the run and read after it, to see which skin the screen gave the horse while it
    // was focused.
    const uitest::held_part head(horse, 4);
    EXPECT_EQ(run({press(VK_LEFT), {}, press(VK_LEFT), {}, {}, press(VK_ESCAPE)}), tal::screen_back);
    EXPECT_STREQ(head.skin(), tal::skin_texture_name(horse, 0)) << "the horse was shown in skin 0";
    EXPECT_EQ(tal::slot_species(rig.slot), dog);
    EXPECT_EQ(tal::slot_skin(rig.slot), 6);
    EXPECT_EQ(equipped(dog), 0x0F0u) << "back rewrites the slot's species' parts as they were";
    EXPECT_EQ(rig.state(body, horse * 10 + 1), 0) << "and clears every other body item";
}

// Skin 0 belongs to a change of species only. In the second case left shows the horse and right
// returns to the cat, which must still be stored with skin 7.
TEST_F(ModelSelect, ConfirmingTheSlotsSpeciesKeepsItsSkin)
{
    const struct {
        const char* what;
        std::vector<uitest::input_frame> script;
    } cases[] = {
        {"at once", {press(VK_RETURN)}},
        {"after showing another body in skin 0", {press(VK_LEFT), {}, press(VK_RIGHT), {}, press(VK_RETURN)}},
    };
    for (const auto& c : cases) {
        // The cases share one rig, so the slot is set again for each. 0x3FF is all ten parts.
        rig.set_character(cat, 7, 0x3FF);
        EXPECT_EQ(run(c.script), tal::screen_keep) << c.what;
        EXPECT_EQ(tal::slot_species(rig.slot), cat) << c.what;
        EXPECT_EQ(tal::slot_skin(rig.slot), 7) << c.what;
        EXPECT_EQ(equipped(cat), 0x3FFu) << c.what;
    }
}

TEST_F(ModelSelect, AClickShowsABodyAndASecondClickConfirmsIt)
{
    rig.set_character(dog, 2, 0x001);
    // Frames are counted as a difference, so any that the rig ran earlier don't matter. Had the
    // first click confirmed, the difference would be 1 instead of 4.
    const int frames_before = rig.ui.frames();
    EXPECT_EQ(run({click_at(100, 7), {}, {}, click_at(100, 7)}), tal::screen_keep);
    EXPECT_EQ(rig.ui.frames() - frames_before, 4) << "the first click did not confirm";
    EXPECT_EQ(tal::slot_species(rig.slot), horse);
    EXPECT_EQ(equipped(horse), 0x001u);
}

TEST_F(ModelSelect, TheSelectButtonConfirmsTheFocusedBody)
{
    rig.set_character(dog, 2, 0x001);
    // Two lefts move the focus from dog over cat to horse; the click is on the select button and
    // must take the focused body, not move the focus.
    EXPECT_EQ(run({press(VK_LEFT), {}, press(VK_LEFT), {}, click_at(510, -305)}), tal::screen_keep);
    EXPECT_EQ(tal::slot_species(rig.slot), horse);
    EXPECT_EQ(tal::slot_skin(rig.slot), 0);
}

}  // namespace
