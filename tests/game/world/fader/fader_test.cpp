// Faders in a level rig: on which frames the object is drawn, when the fader and the visible it
// holds go, and that a visible someone else keeps never calls into a gone fader.

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>
#include <vector>

#include "game/world/level_rig/level_rig.h"
#include "world/fader/fader.h"

namespace {

// A visible far behind the camera that notes the frames it is drawn on.
struct noted_visible {
    // Hands its own address to the draw callback and keeps a reference to the rig, so it must stay
    // in place, and the rig must outlive it.
    explicit noted_visible(level_rig& rig) : rig(rig)
    {
        Ostrel::Xfm<3, float> place;
        place.Identity().t = {0, 0, 500};
        visible = boost::make_shared<Ostrel::Visible3>(rig.visibles, place, 1.0f,
                                                       Ostrel::Visible3::DrawCallback{this, &noted_visible::drawn});
    }
    static void drawn(void* user, Ostrel::FragmentSorter&)
    {
        auto& self = *static_cast<noted_visible*>(user);
        self.frames.push_back(int(self.rig.frame()));
    }

    level_rig& rig;
    boost::shared_ptr<Ostrel::Visible3> visible;
    std::vector<int> frames;
};

struct faded_level {
    faded_level() { rig.look_at({0, 5, 30}, {0, 0, 0}); }
    // Declared before object, which binds a reference to it while being built.
    level_rig rig;
    noted_visible object{rig};
};

TEST(Fader, BlinksOneFrameInFourForTheRestOfSixtyFrames)
{
    // The object is drawn when elapsed plus frame leaves 2 on division by 4: from 0 that is frames
    // 2, 6 and so on to 58; from 57, frame 1 gives 58; from 58 only 59 and 60 remain.
    struct blink_case {
        int elapsed;
        std::vector<int> drawn;
        int last_frame;  // the frame of the fader's last draw
    };
    std::vector<int> every_fourth;
    for (int frame = 2; frame <= 58; frame += 4)
        every_fourth.push_back(frame);
    const blink_case cases[] = {
        {0, every_fourth, 60},
        {57, {1}, 3},
        {58, {}, 2},
        {59, {}, 1},
    };
    for (const blink_case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        faded_level level;
        // Watches without owning, so its expiry shows when the fader lets go.
        const boost::weak_ptr<Ostrel::Visible3> visible = level.object.visible;
        level.rig.owner.add(tal::make_fader(level.object.visible, c.elapsed));
        level.object.visible.reset();  // the fader keeps it
        // The radius goes from 1 to the largest float, so culling by the view can't hide a blink.
        EXPECT_EQ(visible.lock()->GetRadius(), 3.4028235e38f);
        for (int frame = 1; frame <= c.last_frame; ++frame) {
            level.rig.step();
            level.rig.draw();
        }
        EXPECT_EQ(level.object.frames, c.drawn) << "drawn far outside the view all the same";
        EXPECT_EQ(level.rig.owner.living_count(), 0u);
        EXPECT_FALSE(visible.expired()) << "released only by the next world update";
        level.rig.step();
        EXPECT_TRUE(visible.expired());
    }
}

// Sixty itself is past the end: no fader comes back and the visible keeps its radius of 1.
TEST(Fader, NoFaderOnceSixtyFramesHaveGone)
{
    faded_level level;
    EXPECT_FALSE(tal::make_fader(level.object.visible, 60));
    EXPECT_FALSE(tal::make_fader(level.object.visible, 61));
    EXPECT_EQ(level.object.visible->GetRadius(), 1.0f);
}

TEST(Fader, AVisibleKeptElsewhereStaysHiddenAfterTheFader)
{
    faded_level level;
    level.rig.owner.add(tal::make_fader(level.object.visible, 58));
    // Draws are what count here, not steps: two draws without a step take the fader from 58 to 60.
    level.rig.draw();
    level.rig.draw();
    level.rig.step();
    // The callback is cleared rather than handed back to the object, so the next draw has nothing
    // to call.
    EXPECT_EQ(level.object.visible->GetDrawCallback().function, nullptr);
    level.rig.draw();
    EXPECT_TRUE(level.object.frames.empty());
}

TEST(Fader, ASecondFaderReplacesTheFirstAndBothGo)
{
    faded_level level;
    const boost::weak_ptr<Ostrel::Visible3> visible = level.object.visible;
    level.rig.owner.add(tal::make_fader(level.object.visible, 0));
    // These steps move the rig's frame count to 10, so the object's notes start above that; the
    // test therefore compares how many draws there were, not their frames.
    level.rig.step(10);
    level.rig.owner.add(tal::make_fader(level.object.visible, 0));
    level.object.visible.reset();
    for (int frame = 1; frame <= 60; ++frame) {
        level.rig.step();
        level.rig.draw();
    }
    EXPECT_EQ(level.object.frames.size(), 15u) << "the second fader blinks the object as the first would";
    // Zero covers the replaced fader too: it must not linger in the owner.
    EXPECT_EQ(level.rig.owner.living_count(), 0u);
    level.rig.step();
    EXPECT_TRUE(visible.expired());
}

}  // namespace
