// The character screen run in the UI rig: the box it opens on and what choosing returns, the new
// marks, and the turntable.

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "game/ui/rig/ui_rig.h"
#include "game/ui/store_rig/fake_character.h"
#include "game/ui/store_rig/store_pictures.h"
#include "services/save/save_slots.h"
#include "services/save_data/save_game_data.h"
#include "support/driver_environment.h"
#include "ui/char_select/char_screen.h"
#include "ui_control/ui_control.h"
#include "user32/keys.h"

namespace {

using uitest::press;

// Registered during static initialisation, before the tests run; gtest owns and deletes the
// environment.
testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

// A frame with nothing down, put between presses so that the next one starts from released keys.
const uitest::input_frame none = {};

// Replaces the screen's two views: the background by an empty pointer and the character by a fake
// that is kept for the test to inspect. The second function captures this, so a rig must stay
// where it was made.
struct char_rig {
    char_rig()
    {
        uitest::write_store_pictures(rig);
        views.make_background = [](Ostrel::Ui::Scene&) { return boost::shared_ptr<void>(); };
        views.make_character = [this](Ostrel::Ui::Scene&, Ostrel::Ui::Visible&, tal::character_place,
                                      tal::save_game_data* slot) {
            character = boost::make_shared<uitest::fake_character>(slot);
            return character;
        };
    }

    // The whole script is handed over first, because the screen then runs to its result within the
    // call. A script therefore ends in a choice or in Escape.
    int run(int focus_index, std::vector<uitest::input_frame> script)
    {
        rig.script(std::move(script));
        return tal::run_char_screen(rig.controls, rig.sound, *rig.texts, rig.scene, focus_index, views);
    }

    uitest::ui_rig rig{{"select", "char_creation", "back_lbl"}};
    tal::store_views views;
    boost::shared_ptr<uitest::fake_character> character;
};

// In these rows the box is the focus index plus 5: focus 4 gives 9, and right from focus 0 gives 1
// and so box 6. Escape returns screen_back whatever the focus.
TEST(CharSelect, ChoosingReturnsTheBoxOfTheFocus)
{
    struct choice {
        const char* what;
        int focus_index;
        std::vector<uitest::input_frame> script;
        int result;
    };
    const choice choices[] = {
        {"back from the shoes store: box 9", 4, {press(VK_RETURN)}, 9},
        {"back from the chips store: box 12", 7, {press(VK_RETURN)}, 12},
        {"from the hub: hats, then right to gloves", 0, {press(VK_RIGHT), none, press(VK_RETURN)}, 6},
        {"down from bags to itself, right to the body",
         5,
         {press(VK_DOWN), none, press(VK_RIGHT), none, press(VK_RETURN)},
         11},
        {"back", 3, {press(VK_ESCAPE)}, tal::screen_back},
        {"a click on the chips box", 0, {uitest::click_at(390, -70)}, 12},
    };
    for (const choice& c : choices) {
        char_rig r;
        EXPECT_EQ(r.run(c.focus_index, c.script), c.result) << c.what;
    }
}

// The mark needs the owned bit without the seen bit. Category 2 holds 7, which includes seen, so
// its mark stays hidden; category 4 is owned and worn but not seen, so its mark shows.
TEST(CharSelect, NewMarksShowOwnedItemsNotSeenYet)
{
    char_rig r;
    // The screen is built without being given a slot, so the states go into the current one,
    // before the build reads them.
    tal::save_game_data* slot = tal::current_save_slot();
    // A level's random unlock: owned, not seen. A purchase: owned and seen.
    tal::set_slot_item_state(slot, 1, 4, tal::item_owned);
    tal::set_slot_item_state(slot, 2, 0, 7);
    tal::set_slot_item_state(slot, 4, 2, tal::item_owned | tal::item_worn);
    tal::char_screen screen;
    tal::build_char_screen(screen, *r.rig.texts, r.rig.scene, 0, r.views);
    const float expected[6] = {0, 1, 0, 0, 1, 0};
    for (int category = 0; category < 6; ++category)
        EXPECT_EQ(screen.new_marks[category]->ImageNode().Alpha(), expected[category]) << category;
}

// The first frame holds both triggers and gives two turns, true for R and then false for L. The
// second holds L alone and gives one more false.
TEST(CharSelect, BothTriggersTurnBackAndForth)
{
    char_rig r;
    r.run(0, {press({'R', 'L'}), press('L'), press(VK_ESCAPE)});
    EXPECT_EQ(r.character->turns, (std::vector<bool>{true, false, false}));
}

}  // namespace
