// The controls screen in the UI rig: every way out, and its texts.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/ui/rig/ui_rig.h"
#include "picture/PictureWriter.h"
#include "support/driver_environment.h"
#include "ui/controls_screen/controls_screen.h"
#include "user32/keys.h"
#include "xinput/xinput.h"

namespace {

using uitest::press;

testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

const char* const key_names[] = {"key_W", "key_P", "key_S",     "key_O", "key_A",
                                 "key_I", "key_D", "key_Space", "key_U", "key_Escape"};

struct controls_rig : uitest::ui_rig {
    controls_rig()
        : ui_rig({"controls", "move_up",  "move_down", "move_left", "move_right", "drop",  "weak",
                  "strong",   "interact", "jump",      "pause",     "key_W",      "key_P", "key_S",
                  "key_O",    "key_A",    "key_I",     "key_D",     "key_Space",  "key_U", "key_Escape"})
    {
        tools::RgbaImage square{32, 32, std::vector<std::uint8_t>(32 * 32 * 4, 255)};
        for (const char* name : {"arrow_up.image", "arrow_down.image", "arrow_left.image", "arrow_right.image",
                                 "button_X.image", "button_Y.image", "button_a.image", "button_b.image",
                                 "button_leftTrigger.image", "button_rightTrigger.image", "button_start.image"})
            data().Write(name, tools::WriteImage(square, {16, 16}));
    }
};

TEST(ControlsScreen, ConfirmClickAndBackAllClose)
{
    const std::vector<uitest::input_frame> ways = {
        uitest::pad(XINPUT_GAMEPAD_A), press(VK_RETURN), press(VK_SPACE), uitest::click_at(0, -180),
        uitest::pad(XINPUT_GAMEPAD_B), press(VK_ESCAPE), press('I')};
    for (std::size_t i = 0; i < ways.size(); ++i) {
        controls_rig rig;
        // Nothing else moves the focus off "OK" first.
        rig.script({press(VK_DOWN), {}, press(VK_LEFT), {}, ways[i]});
        tal::run_controls_screen(rig.controls, rig.sound, *rig.texts, rig.scene, 0);
        EXPECT_EQ(rig.frames(), 5) << i;
    }
}

TEST(ControlsScreen, EachKeyReadsASlashAndItsName)
{
    controls_rig rig;
    const boost::shared_ptr<tal::dialog> box = tal::make_controls_screen(rig.scene, *rig.texts);
    EXPECT_EQ(box->focus, tal::dialog_back_id);
    // The title, then the name and the key of each row.
    ASSERT_EQ(box->keep_alive.size(), 21u);
    for (std::size_t row = 0; row < 10; ++row) {
        const Ostrel::TextLayout& key = box->keep_alive[2 + 2 * row]->Layout();
        const std::string expected = std::string("/ ") + key_names[row];
        ASSERT_EQ(key.GlyphCount(), expected.size()) << expected;
        // The box anchors its left edge.
        EXPECT_EQ(key.LayoutBounds().minX, 0) << expected;
    }
}

}  // namespace
