// The pause menu run in the UI rig: resuming by pause, back and "resume", quitting with its
// question, and the focus after the question and the options.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/ui/rig/ui_rig.h"
#include "services/save/save_slots.h"
#include "support/driver_environment.h"
#include "ui_control/ui_control.h"
#include "user32/keys.h"
#include "xinput/xinput.h"

namespace {

using uitest::press;

testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

constexpr const char* pause_wave = "Pause.wave";
constexpr const char* move = "MenuMove.wave";
constexpr const char* select = "MenuSelect.wave";

struct pause_rig : uitest::ui_rig {
    pause_rig() : ui_rig({"paused", "pause_resume", "select_options", "pause_quit", "are_you_sure"})
    {
        tal::set_current_save_slot(0);
    }

    int run(std::vector<uitest::input_frame> script)
    {
        this->script(std::move(script));
        return tal::run_pause_menu(controls, sound, *texts, scene);
    }
};

TEST(PauseMenu, PauseBackAndResumeAllResumeWithTheSelectSound)
{
    // Pause and back are tested after each frame, on the next frame's input; "resume" is
    // confirmed within a frame.
    struct way {
        uitest::input_frame row;
        int frames;
    };
    for (const way& w :
         {way{press(VK_ESCAPE), 3}, way{press(VK_PAUSE), 3}, way{press('I'), 3},
          way{uitest::pad(XINPUT_GAMEPAD_START), 3}, way{uitest::pad(XINPUT_GAMEPAD_B), 3}, way{press(VK_RETURN), 4}}) {
        pause_rig rig;
        // The escape that opened the menu, still held on its second frame, is not a new press.
        EXPECT_EQ(rig.run({press(VK_ESCAPE), press(VK_ESCAPE), {}, w.row}), 0);
        EXPECT_EQ(rig.frames(), w.frames);
        EXPECT_EQ(rig.take_sounds(), (std::vector<uitest::played_sound>{{1, pause_wave}, {1, move}, {4, select}}));
    }
}

TEST(PauseMenu, QuitAsksFirst)
{
    pause_rig rig;
    EXPECT_EQ(rig.run({{}, press(VK_DOWN), {}, press(VK_DOWN), {}, press(VK_RETURN), {}, press(VK_RETURN)}), 2);
    EXPECT_EQ(rig.frames(), 8);
}

TEST(PauseMenu, NoToTheQuestionRefocusesResumeSilently)
{
    pause_rig rig;
    // Quit, "no", then confirm: the focus is on resume.
    EXPECT_EQ(rig.run({{},
                       press(VK_DOWN),
                       {},
                       press(VK_DOWN),
                       {},
                       press(VK_RETURN),
                       {},
                       press(VK_DOWN),
                       {},
                       press(VK_RETURN),
                       {},
                       {},
                       press(VK_RETURN)}),
              0);
    const std::vector<uitest::played_sound> sounds = rig.take_sounds();
    ASSERT_GE(sounds.size(), 2u);
    // After the box's select, the menu's own select and nothing between.
    EXPECT_EQ(sounds[sounds.size() - 2], (uitest::played_sound{10, select}));
    EXPECT_EQ(sounds.back(), (uitest::played_sound{13, select}));
}

TEST(PauseMenu, BackFromTheOptionsRefocusesOptionsWithTheMoveSound)
{
    pause_rig rig;
    // Options, back out of them, then confirm: the options open again; back twice resumes.
    EXPECT_EQ(rig.run({{},
                       press(VK_DOWN),
                       {},
                       press(VK_RETURN),
                       {},
                       press(VK_ESCAPE),
                       {},
                       press(VK_RETURN),
                       {},
                       press(VK_ESCAPE),
                       {},
                       press(VK_ESCAPE)}),
              0);
    const std::vector<uitest::played_sound> sounds = rig.take_sounds();
    // The frame after the options page closed moves the focus back to options.
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), uitest::played_sound{7, move}), sounds.end());
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), uitest::played_sound{11, move}), sounds.end());
    EXPECT_EQ(rig.frames(), 11);
}

}  // namespace
