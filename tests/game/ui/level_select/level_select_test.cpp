// The level select in the UI rig: the first focus from the locks, select then go, refusals, and
// the details the focus shows.

#include <gtest/gtest.h>

#include "game/ui/front_end_content/front_end_content.h"
#include "game/ui/rig/ui_rig.h"
#include "services/campaign/campaign_table.h"
#include "services/save/save_slots.h"
#include "services/save_data/save_game_data.h"
#include "support/driver_environment.h"
#include "ui/level_select/level_select.h"
#include "ui_control/ui_control.h"
#include "user32/keys.h"

namespace {

using uitest::press;

// Registered while the globals are initialised, so gtest knows of it before the first test runs.
// gtest owns the object and deletes it; the pointer is kept only to make the call happen.
testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

// The text keys for every rig here. The array behind a namespace-scope initializer_list lives as
// long as the list, so each test can still read it.
const std::initializer_list<const char*> keys = {"back_lbl", "level_select_lbl", "one", "two", "go"};

// Writes into whichever save slot is current at the call, so the rig and its content have to be
// set up first. Levels count from 0.
void unlock(int world, std::initializer_list<int> levels)
{
    for (const int level : levels)
        tal::unlock_slot_level(tal::current_save_slot(), tal::campaign_level_scene(world, level));
}

// Each route gets its own rig, so no lock or selection carries over. Confirming a box selects it
// and moves the focus to go; a second confirm there returns the level. Up from go lands on the
// first box, so three rights reach the fourth. With levels 0 and 2 open the focus starts on box 0,
// the last one before a locked level.
TEST(LevelSelect, SelectThenGoAndWhatIsRefused)
{
    const uitest::input_frame enter = press(VK_RETURN);
    struct route {
        const char* what;
        std::initializer_list<int> unlocked;
        std::vector<uitest::input_frame> script;
        int result;
        // The frame, counted from 1, in which the refusal must sound, or 0 for a route without
        // one. In {right, {}, enter} the enter is row 3, hence 3.
        int refused_at;
    };
    const route routes[] = {
        {"all open: the fourth box, selected, then go", {0, 1, 2, 3}, {enter, {}, enter}, 3, 0},
        {"only the first open: the first box", {0}, {enter, {}, enter}, 0, 0},
        {"slot 0 is not looked at", {1, 2, 3}, {press(VK_ESCAPE)}, 999999, 0},
        {"the same box again starts it",
         {0, 1, 2, 3},
         {enter, {}, press(VK_UP), {}, press(VK_RIGHT), {}, press(VK_RIGHT), {}, press(VK_RIGHT), {}, enter},
         3,
         0},
        {"another box moves the selection", {0, 1, 2, 3}, {enter, {}, press(VK_UP), {}, enter, {}, enter}, 0, 0},
        {"go before a selection", {0, 1, 2, 3}, {press(VK_DOWN), {}, enter, {}, press(VK_ESCAPE)}, 999999, 3},
        {"a locked box", {0, 2}, {press(VK_RIGHT), {}, enter, {}, press(VK_RIGHT), {}, enter, {}, enter}, 2, 3},
    };
    for (const route& r : routes) {
        // The order matters: the content is written into the rig's data, and the locks and the
        // script must be in place before the screen runs.
        uitest::ui_rig rig{keys};
        uitest::front_end_content content{rig.data()};
        unlock(0, r.unlocked);
        rig.script(r.script);
        EXPECT_EQ(tal::run_level_select(rig.controls, rig.sound, *rig.texts, rig.scene, 0), r.result) << r.what;
        const std::vector<uitest::played_sound> sounds = rig.take_sounds();
        const bool refused = std::find(sounds.begin(), sounds.end(),
                                       uitest::played_sound{r.refused_at, "SFX_Negative_UI.wave"}) != sounds.end();
        EXPECT_EQ(refused, r.refused_at > 0) << r.what;
    }
}

// Calls show_level_details directly, without running the screen. The members are built in
// declaration order, since the dialog needs the rig's scene and the image and texts need the
// dialog; the constructor body then fills the slot. In world 1 only level 2 gets a record.
struct LevelDetails : testing::Test {
    LevelDetails()
    {
        unlock(1, {0, 1, 2, 3});
        tal::level_record* record = tal::claim_level_record(tal::current_save_slot(), tal::campaign_level_scene(1, 2));
        record->best_coins = 1500;
        // Shown as 01:10, so 3600 units make a second: 252000 / 3600 = 70 seconds.
        record->best_time = 252000;
    }

    bool shows(const char* picture) const
    {
        // Compares the image reference with the one found by name, not the pixels.
        return background->ImageNode().ImageRef() == Ostrel::Image::GetByName(picture);
    }

    uitest::ui_rig rig{keys};
    uitest::front_end_content content{rig.data()};
    tal::screen_font xs = tal::open_screen_font("DedorivIvodor_BTN_Wide_XS.font");
    boost::shared_ptr<tal::dialog> box = tal::make_screen_dialog(rig.scene);
    boost::shared_ptr<tal::image_control> background = tal::add_image(*box, {}, Ostrel::Ui::IdentityXfm2());
    boost::shared_ptr<Ostrel::Ui::VisibleText> time = tal::add_free_text(*box, {}, -122, -10);
    boost::shared_ptr<Ostrel::Ui::VisibleText> coins = tal::add_free_text(*box, {}, -122, -85);
};

TEST_F(LevelDetails, TheFocusedBoxShowsItsPictureAndBestValues)
{
    // The boxes are controls 5 to 8 for levels 0 to 3, so 7 is level 2, the one with the record.
    // The last argument is the selected level, -1 for none.
    box->focus = 7;
    tal::show_level_details(*box, *background, 1, xs, *time, *coins, -1);
    EXPECT_TRUE(shows("bg_mountains_area1.image"));
    EXPECT_EQ(time->Layout().GlyphCount(), 5);   // "01:10"
    EXPECT_EQ(coins->Layout().GlyphCount(), 5);  // "1,500"
    // The number starts at its place and grows to the right.
    EXPECT_EQ(coins->Layout().LayoutBounds().minX, 0);
    // A level without a record shows zeros.
    box->focus = 6;
    tal::show_level_details(*box, *background, 1, xs, *time, *coins, -1);
    EXPECT_TRUE(shows("bg_mountains_cheese2.image"));
    EXPECT_EQ(coins->Layout().GlyphCount(), 1);
    // On the go button with nothing selected the picture stays, with 0 and 00:00.
    box->focus = 2;
    tal::show_level_details(*box, *background, 1, xs, *time, *coins, -1);
    EXPECT_TRUE(shows("bg_mountains_cheese2.image"));
    EXPECT_EQ(time->Layout().GlyphCount(), 5);
    EXPECT_EQ(coins->Layout().GlyphCount(), 1);
    // With a selection, the selected level's.
    tal::show_level_details(*box, *background, 1, xs, *time, *coins, 2);
    EXPECT_TRUE(shows("bg_mountains_area1.image"));
    EXPECT_EQ(coins->Layout().GlyphCount(), 5);
    // The game's cursor and the pad prompts must not be on together.
    EXPECT_FALSE(rig.game_cursor() && tal::use_pad_prompts());
}

}  // namespace
