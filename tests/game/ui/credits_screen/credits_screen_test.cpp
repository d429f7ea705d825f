// The credits run in the UI rig: how fast they scroll under jump and interact, the rest at the
// end that skip cannot cut, and skip while they scroll.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/rig/ui_rig.h"
#include "support/driver_environment.h"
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

}  // namespace
