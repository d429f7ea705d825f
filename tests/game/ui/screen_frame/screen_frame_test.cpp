// The frame the front-end screens share, in the UI rig: the planet's shared idle clock and its
// projection, the prompts that follow the input device, and the texts of numbers and times.

#include <gtest/gtest.h>

#include <cstring>

#include "Gx/Window/Window.h"
#include "game/ui/front_end_content/front_end_content.h"
#include "game/ui/rig/ui_rig.h"
#include "support/driver_environment.h"
#include "ui/input_mode/input_mode.h"
#include "ui/screen_frame/screen_frame.h"
#include "user32/keys.h"
#include "xinput/xinput.h"

namespace {

using uitest::press;

// Initialised before main, so the environment is registered by the time the tests run; googletest
// takes ownership of it.
testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

// Each test gets a fresh rig, but the idle clock is shared by the whole program. The constructor
// zeroes it, or the time left by an earlier test would shift the expected poses.
class ScreenFrame : public testing::Test {
protected:
    ScreenFrame() { tal::bkg_idle_time() = 0.0f; }

    static bool made_for(const tal::BkgUiModel& model, float aspect)
    {
        const Ostrel::Matrix<4, 4, float> expected = Ostrel::Gx::MakePerspective(0.5f, 100.0f, 0.785398f, aspect);
        // Compares bytes, with no tolerance, so the expected aspect must be the same float
        // quotient the model used.
        return std::memcmp(&model.view().GetProjection(), &expected, sizeof expected) == 0;
    }

    uitest::ui_rig rig{{"back_lbl", "exit", "select", "file_select_lbl"}};
    // Declared after the rig because it is built from the rig's data folder.
    uitest::front_end_content content{rig.data()};
};

TEST_F(ScreenFrame, TheIdleClockGoesOnFromOneScreenToTheNext)
{
    {
        const boost::shared_ptr<tal::BkgUiModel> first = tal::make_menu_background(rig.scene);
        EXPECT_FLOAT_EQ(first->idle_duration(), uitest::planet_idle_seconds);
        // 45 updates of a sixtieth of a second bring the clock to 0.75 s.
        for (int frame = 0; frame < 45; ++frame)
            rig.scene.Update();
        EXPECT_NEAR(first->pose_time(), 45.0f / 60.0f, 1e-4f);
    }
    // The first model went out of scope above, so this update has nothing to advance the clock
    // with and it stays at 0.75 s.
    rig.scene.Update();
    EXPECT_NEAR(tal::bkg_idle_time(), 45.0f / 60.0f, 1e-4f);

    Ostrel::Ui::Scene next_screen;
    const boost::shared_ptr<tal::BkgUiModel> second = tal::make_menu_background(next_screen);
    // The new model picks up at 45/60, and one update takes it to 46/60 instead of 1/60.
    next_screen.Update();
    EXPECT_NEAR(second->pose_time(), 46.0f / 60.0f, 1e-4f);
    // The clip loops: 60 frames later it has wrapped once.
    for (int frame = 0; frame < 60; ++frame)
        next_screen.Update();
    // The same pose as before the loop. The wider tolerance leaves room for the rounding of sixty
    // more float additions.
    EXPECT_NEAR(second->pose_time(), 46.0f / 60.0f, 1e-3f);

    // With two models alive the clock goes twice as fast.
    const boost::shared_ptr<tal::BkgUiModel> third = tal::make_menu_background(next_screen);
    // The clock stands near 46/60 here, so two steps reach about 48/60, short of the next wrap.
    const float before = tal::bkg_idle_time();
    next_screen.Update();
    EXPECT_NEAR(tal::bkg_idle_time(), before + 2.0f / 60.0f, 1e-4f);
}

TEST_F(ScreenFrame, AModelWithoutIdleRestsAndLeavesTheClockAlone)
{
    uitest::write_idle_model(rig.data(), "Still.model", 0);
    // A start other than zero shows up a model that resets the clock as well as one that advances
    // it.
    tal::bkg_idle_time() = 0.25f;
    const boost::shared_ptr<tal::BkgUiModel> still =
        tal::make_bkg_ui_model("Still.model", rig.scene, rig.scene.Layer(0)->Root(), {0, 1, 15}, {0, 0, -10});
    for (int frame = 0; frame < 3; ++frame)
        rig.scene.Update();
    EXPECT_EQ(still->idle_duration(), 0.0f);
    EXPECT_EQ(still->pose_time(), 0.0f);
    EXPECT_EQ(tal::bkg_idle_time(), 0.25f);
}

TEST_F(ScreenFrame, TheProjectionFollowsTheWidthOnly)
{
    rig.set_window(1280, 720);
    const boost::shared_ptr<tal::BkgUiModel> planet = tal::make_menu_background(rig.scene);
    EXPECT_TRUE(made_for(*planet, 1280.0f / 720.0f));
    // The camera looks from (0, 0, -10) toward (0, 1, 0).
    Ostrel::Xfm<3, float> camera;
    EXPECT_EQ(planet->view().GetCamera().t, (Ostrel::Matrix<1, 3, float>{0, 0, -10}));
    camera.LookAt({0, 0, -10}, {0, 1, 0});
    EXPECT_EQ(std::memcmp(&planet->view().GetCamera(), &camera, sizeof camera), 0);

    // Only the height changes, so the expected aspect stays 1280/720, about 1.78, although the
    // window's is now 1.25.
    rig.set_window(1280, 1024);
    rig.scene.Update();
    EXPECT_TRUE(made_for(*planet, 1280.0f / 720.0f));
    // The new width triggers a rebuild, which takes in the current height as well: 1600/1024 =
    // 1.5625.
    rig.set_window(1600, 1024);
    rig.scene.Update();
    EXPECT_TRUE(made_for(*planet, 1600.0f / 1024.0f));
    // A window without area (minimised) keeps the last projection rather than dividing by zero.
    rig.set_window(0, 0);
    rig.scene.Update();
    EXPECT_TRUE(made_for(*planet, 1600.0f / 1024.0f));
}

// A scratch screen with the frame's bottom row, its prompts placed from the widths given.
struct prompt_screen {
    // The fonts and the dialog are made in the initialiser list because the body needs both to add
    // its controls.
    prompt_screen(uitest::ui_rig& rig, unsigned back_width, unsigned confirm_width)
        : fonts(tal::open_screen_fonts()),
          box(tal::make_screen_dialog(rig.scene))
    {
        tal::add_back_button(*box, *rig.texts, fonts.xxs);
        back = tal::add_back_prompt(*box, back_width);
        confirm = tal::add_confirm_prompt(*box, confirm_width);
    }

    bool shows(const boost::shared_ptr<tal::image_control>& prompt, const uitest::picture_size& picture) const
    {
        return prompt->ImageNode().ImageRef() == Ostrel::Image::GetByName(picture.name);
    }

    tal::screen_fonts fonts;
    boost::shared_ptr<tal::dialog> box;
    boost::shared_ptr<tal::image_control> back;
    boost::shared_ptr<tal::image_control> confirm;
};

TEST_F(ScreenFrame, PromptsArePlacedOnceWithHalfTheirWidthRoundedDown)
{
    prompt_screen screen(rig, 81, 47);
    // 81 / 2 gives 40 and 47 / 2 gives 23, so the prompts sit at x = -385 and x = 402.
    EXPECT_EQ(screen.back->Position(), (Ostrel::Matrix<1, 2, float>{40.0f - 425.0f, -305.0f}));
    EXPECT_EQ(screen.confirm->Position(), (Ostrel::Matrix<1, 2, float>{425.0f - 23.0f, -305.0f}));
    EXPECT_EQ(screen.box->FindMember(999999)->Position(), (Ostrel::Matrix<1, 2, float>{-510.0f, -305.0f}));
}

TEST_F(ScreenFrame, PluggingInAPadSwapsBothPromptsAndHidesTheCursorWithinAFrame)
{
    prompt_screen screen(rig, uitest::back_key_prompt.width, uitest::confirm_key_prompt.width);
    EXPECT_TRUE(screen.shows(screen.back, uitest::back_key_prompt));
    EXPECT_TRUE(screen.shows(screen.confirm, uitest::confirm_key_prompt));
    const auto back_place = screen.back->Position();
    const auto confirm_place = screen.confirm->Position();

    // The first frame's dialog starts in pad mode; no pad is plugged in, so the keys show.
    std::vector<std::pair<bool, bool>> seen;
    int frame = 0;
    // The escape in the fifth row ends the dialog, so five entries are expected in seen.
    rig.script({{}, {}, {}, {}, press(VK_ESCAPE)});
    const tal::dialog_tick refresh = tal::prompts_tick(screen.back, screen.confirm);
    tal::dialog_run(*screen.box, rig.controls, rig.sound, [&](tal::dialog& box, int focus) {
        // The pads change before refresh runs in the same call, so the entry for that very frame
        // already shows the swap.
        if (++frame == 2)
            rig.set_connected_pads(1);
        if (frame == 4)
            rig.set_connected_pads(0);
        refresh(box, focus);
        // The first value is true only when both prompts show their pad pictures; the second tells
        // whether the game's cursor is installed.
        seen.emplace_back(screen.shows(screen.back, uitest::back_pad_prompt) &&
                              screen.shows(screen.confirm, uitest::confirm_pad_prompt),
                          rig.game_cursor());
    });
    EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{
                        {false, true}, {true, false}, {true, false}, {false, true}, {false, true}}));
    // A swap replaces the picture only: the places still come from the key pictures' widths given
    // at creation.
    EXPECT_EQ(screen.back->Position(), back_place);
    EXPECT_EQ(screen.confirm->Position(), confirm_place);
}

TEST_F(ScreenFrame, TheBackPromptTickLeavesTheCursorAlone)
{
    prompt_screen screen(rig, 81, 101);
    rig.set_connected_pads(1);
    // The tick is called directly, outside dialog_run, so that no other code of the dialog loop
    // can touch the cursor.
    tal::back_prompt_tick(screen.back)(*screen.box, -1);
    EXPECT_TRUE(screen.shows(screen.back, uitest::back_pad_prompt));
    // The confirm prompt was not handed to this tick, so it keeps its key picture even with a pad
    // plugged in.
    EXPECT_TRUE(screen.shows(screen.confirm, uitest::confirm_key_prompt));
    EXPECT_EQ(rig.cursor_changes(), 0);
}

TEST(ScreenTexts, NumbersAreGroupedByThousandsAndTimesShownInHoursAndMinutes)
{
    const std::pair<int, const char*> coins[] = {{0, "0"},          {999, "999"},        {1500, "1,500"},
                                                 {4200, "4,200"},   {100000, "100,000"}, {1234567, "1,234,567"},
                                                 {-4200, "-4,200"}, {-999, "-999"}};
    // The minus sign does not count as a digit: -999 gets no comma, while -4200 gets one after the
    // 4.
    for (const auto& [value, text] : coins)
        EXPECT_EQ(tal::grouped_digits(value), text) << value;
    // Times are kept in frames, 60 a second.
    const std::pair<int, const char*> times[] = {
        {0, "00:00"}, {3540, "00:00"}, {3600, "00:01"}, {252000, "01:10"}, {21600000, "100:00"}};
    // 3600 frames make a minute and a started minute is dropped: 3540 frames are 59 seconds, shown
    // as 00:00. 252000 frames are 70 minutes, or 01:10. Hours run past 24 and may take three
    // digits, as in 100:00.
    for (const auto& [frames, text] : times)
        EXPECT_EQ(tal::hours_minutes(frames), text) << frames;
}

}  // namespace
