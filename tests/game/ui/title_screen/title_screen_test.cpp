// The title screen in the UI rig: its layout from the pictures' sizes, starting, and the exit
// question by the back key and by a click.

#include <gtest/gtest.h>

#include <array>

#include "game/ui/front_end_content/front_end_content.h"
#include "game/ui/rig/ui_rig.h"
#include "support/driver_environment.h"
#include "ui_control/ui_control.h"
#include "user32/keys.h"
#include "xinput/xinput.h"

namespace {

using uitest::click_at;
using uitest::press;

testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

struct TitleScreen : testing::Test {
    int run() { return tal::run_start_screen(rig.controls, rig.sound, rig.scene, *rig.texts); }

    uitest::ui_rig rig{{"exit", "exit_game", "click_go_to_start"}};
    uitest::front_end_content content{rig.data()};
};

TEST(TitleScreenAnswers, StartingAndTheExitQuestion)
{
    struct answer {
        const char* what;
        std::vector<uitest::input_frame> script;
        int result;
    };
    const answer answers[] = {
        {"confirm starts", {press(VK_RETURN)}, 999998},
        {"the pad's A starts", {uitest::pad(XINPUT_GAMEPAD_A)}, 999998},
        {"a click on start", {click_at(0, -339)}, 999998},
        {"back asks, yes leaves", {press(VK_ESCAPE), {}, press(VK_RETURN)}, 999999},
        {"a click on exit asks at once", {click_at(-510, -305), {}, press(VK_RETURN)}, 999999},
        {"back asks, no stays on start", {press(VK_ESCAPE), {}, press(VK_ESCAPE), {}, press(VK_RETURN)}, 999998},
        {"the pad's B asks, no by B",
         {uitest::pad(XINPUT_GAMEPAD_B), {}, uitest::pad(XINPUT_GAMEPAD_B), {}, uitest::pad(XINPUT_GAMEPAD_A)},
         999998},
    };
    for (const answer& a : answers) {
        uitest::ui_rig rig{{"exit", "exit_game", "click_go_to_start"}};
        uitest::front_end_content content{rig.data()};
        rig.script(a.script);
        EXPECT_EQ(tal::run_start_screen(rig.controls, rig.sound, rig.scene, *rig.texts), a.result) << a.what;
        EXPECT_EQ(rig.frames(), int(a.script.size())) << a.what;
    }
}

TEST_F(TitleScreen, NoPutsTheFocusBackOnStartSilently)
{
    rig.script({press(VK_ESCAPE), {}, press(VK_ESCAPE), {}, {}, {}, press(VK_RETURN)});
    EXPECT_EQ(run(), 999998);
    // The box's focus, its "no", then start chosen: no move sound when the focus returns.
    const std::vector<uitest::played_sound> sounds = rig.take_sounds();
    for (const uitest::played_sound& sound : sounds)
        EXPECT_FALSE(sound.frame > 3 && sound.wave == "MenuMove.wave") << sound.frame;
    EXPECT_EQ(sounds.back(), (uitest::played_sound{7, "MenuSelect.wave"}));
}

TEST_F(TitleScreen, PicturesArePlacedFromTheirSizesRoundedTowardZero)
{
    // Scripted to end at once, so that the scene still holds the screen's controls afterwards.
    rig.script({press(VK_RETURN)});
    run();
    // The planet's node has left the tree with the screen; the dialog's stays until the next update.
    const Ostrel::Ui::Visible* dialog_node = rig.scene.Layer(0)->Root().FirstChild();
    ASSERT_NE(dialog_node, nullptr);
    std::vector<Ostrel::Matrix<1, 2, float>> places;
    for (const Ostrel::Ui::Visible* child = dialog_node->FirstChild(); child; child = child->NextSibling())
        places.push_back(child->Transform().t);
    // First character 41 x 50, second 30 x 21, frame, logo 60 x 41, start 120 x 41, exit, the
    // Escape prompt 81 wide.
    const std::vector<Ostrel::Matrix<1, 2, float>> expected = {{619, -335}, {-625, -349}, {0, 0},      {0, 339},
                                                               {0, -339},   {-510, -305}, {-385, -305}};
    ASSERT_GE(places.size(), expected.size());
    places.resize(expected.size());
    EXPECT_EQ(places, expected);
}

}  // namespace
