// The credits run in the UI rig: how fast they scroll under jump and interact, the rest at the
// end that skip cannot cut, skip while they scroll, and where the text is drawn.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/rig/drawn_scene.h"
#include "game/ui/rig/ui_rig.h"
#include "support/driver_environment.h"
#include "ui/frame_hooks/frame_hooks.h"
#include "ui_control/ui_control.h"
#include "user32/keys.h"

namespace {

using uitest::press;

testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

constexpr int rest = 240;
constexpr int after = 10;

std::vector<uitest::input_frame> held(const uitest::input_frame& row, int frames)
{
    return std::vector<uitest::input_frame>(std::size_t(frames), row);
}

TEST(CreditsScreen, AnEmptyTextScrollsByTheHeldButtonsThenRests)
{
    // Without "credits.txt" the text is empty: 360 units to scroll, the frame that arrives is the
    // first of the rest, and the screen ends on the frame after the rest.
    struct pace {
        const char* what;
        uitest::input_frame row;
        int scrolling;
    };
    for (const pace& p :
         {pace{"nothing held", {}, 120}, pace{"jump: three times as fast", press(VK_SPACE), 40},
          pace{"interact: a third as fast", press('I'), 360}, pace{"both: jump wins", press({VK_SPACE, 'I'}), 40}}) {
        uitest::ui_rig rig;
        rig.set_frame_limit(1000);
        rig.script(held(p.row, 1000));
        tal::run_credits_screen(rig.controls);
        EXPECT_EQ(rig.frames(), p.scrolling - 1 + rest + after) << p.what;
    }
}

TEST(CreditsScreen, SkipLeavesWhileScrollingButNotDuringTheRest)
{
    struct skip {
        const char* what;
        int frame;
        int frames;
    };
    for (const skip& s :
         {skip{"while scrolling", 50, 49 + after}, skip{"on the frame that arrives", 120, 119 + after},
          skip{"during the rest", 121, 119 + rest + after}, skip{"at the rest's end", 358, 119 + rest + after}}) {
        uitest::ui_rig rig;
        std::vector<uitest::input_frame> script(std::size_t(s.frame - 1));
        script.push_back(press(VK_ESCAPE));
        rig.script(script);
        tal::run_credits_screen(rig.controls);
        EXPECT_EQ(rig.frames(), s.frames) << s.what;
    }
}

TEST(CreditsScreen, ATextOfSomeLinesScrollsFurther)
{
    uitest::ui_rig rig;
    rig.set_frame_limit(1000);
    // Four lines of the block font (11 units each, without the last gap: 43) add 15 frames.
    rig.data().Write("credits.txt", {'A', '\n', 'B', '\n', '<', '1', '>', 'C', '\n', 'D'});
    tal::run_credits_screen(rig.controls);
    EXPECT_EQ(rig.frames(), 120 + 15 - 1 + rest + after);
}

// The text hangs below its anchor, which starts at the bottom of the screen: the first line enters
// from there, and in the rest the last line lies just above the middle.
TEST(CreditsScreen, TheFirstLineEntersFromTheBottomAndTheLastRestsMidScreen)
{
    uitest::ui_rig rig;
    rig.set_frame_limit(1000);
    // Four lines of the block font, 43 units together.
    rig.data().Write("credits.txt", {'A', '\n', 'B', '\n', 'C', '\n', 'D'});
    uitest::drawn_scene drawn;
    struct shown {
        bool first_line_entering = false;
        bool above_the_first_line = false;
        bool resting_text = false;
        bool beyond_the_resting_text = false;
    } seen;
    tal::ui_frame_hooks().draw_scene = [&](Ostrel::Ui::Scene& scene) {
        // Drawn after 10 steps of 3 from -360, and then in the rest, when the anchor is at 45.
        if (rig.frames() == 9) {
            drawn.draw(scene);
            seen.first_line_entering = drawn.lit_rows(-342, -330);
            seen.above_the_first_line = drawn.lit_rows(-328, 360);
        } else if (rig.frames() == 200) {
            drawn.draw(scene);
            seen.resting_text = drawn.lit_rows(0, 14) && drawn.lit_rows(33, 46);
            seen.beyond_the_resting_text = drawn.lit_rows(-360, -2) || drawn.lit_rows(48, 360);
        }
    };
    tal::run_credits_screen(rig.controls);
    EXPECT_TRUE(seen.first_line_entering);
    EXPECT_FALSE(seen.above_the_first_line);
    EXPECT_TRUE(seen.resting_text);
    EXPECT_FALSE(seen.beyond_the_resting_text);
}

}  // namespace
