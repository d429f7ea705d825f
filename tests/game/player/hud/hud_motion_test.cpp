/*
 * Checks the HUD's per-frame motion helpers by feeding each result back in as the next call's
 * state. The helpers take the current yaw or frame count as an argument, so a test drives them in
 * a loop and looks at each step, at the limits and at what happens after the target is reached.
 */
#include "player/hud/hud_motion.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

namespace {

using vec3 = Ostrel::Matrix<1, 3, float>;
constexpr float pi = std::numbers::pi_v<float>;

// The direction whose arrow yaw is the angle.
vec3 direction_for(float yaw)
{
    // Subtracting pi makes yaw 0 point along -z: sin(-pi) is about 0 and cos(-pi) is -1.
    return {std::sin(yaw - pi), 0.0f, std::cos(yaw - pi)};
}

TEST(HudMotion, TheArrowTurnsAtMostAStepAFrameAndStopsOnItsTarget)
{
    const float target = 1.0f;
    float yaw = 0.0f;
    int frames = 0;
    // The cap of 100 frames ends the loop if the yaw never equals the target exactly, and the
    // frame count below then fails.
    while (yaw != target && frames < 100) {
        const float before = yaw;
        yaw = tal::turn_arrow(yaw, direction_for(target));
        ++frames;
        // The extra 0.001 over the step of 0.03 absorbs float rounding.
        EXPECT_LE(std::fabs(yaw - before), 0.031f) << "frame " << frames;
        EXPECT_GT(yaw, before) << "the shorter side";
    }
    EXPECT_EQ(frames, 34) << "33 steps of 0.03 leave 0.01, which snaps";
    EXPECT_EQ(tal::turn_arrow(yaw, direction_for(target)), target) << "and stays";
}

TEST(HudMotion, TheArrowTurnsTheShorterWayAcrossZero)
{
    const struct {
        float yaw;
        float target;
        float next;
    } cases[] = {
        {0.0f, 2.0f * pi - 0.5f, 2.0f * pi - 0.03f},  // down through 0, wrapped
        {2.0f * pi - 0.01f, 0.5f, 2.0f * pi + 0.02f - 2.0f * pi},
        {1.0f, 1.02f, 1.02f},
        {1.0f, 3.0f, 1.03f},
        {3.0f, 1.0f, 2.97f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(tal::turn_arrow(c.yaw, direction_for(c.target)), c.next, 1e-5f) << c.yaw << " to " << c.target;
}

TEST(HudMotion, AnEmptyFirstObjectiveSlotShowsNoArrow)
{
    const float infinity = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(tal::arrow_shown({1.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(tal::arrow_shown({0.0f, 0.0f, 0.0f}));
    // Subtracting an infinite x leaves x at minus infinity, the value an empty slot gives.
    EXPECT_FALSE(tal::arrow_shown(vec3{2.0f, 1.0f, 3.0f} - vec3{infinity, 0.0f, 0.0f}));
    EXPECT_FALSE(tal::arrow_shown({std::nanf(""), 0.0f, 1.0f}));
}

TEST(HudMotion, TheBossMeterSlidesInAndOutInAHundredFramesEach)
{
    int frames = 0;
    for (int i = 1; i <= 100; ++i) {
        frames = tal::slide_boss_meter(frames, true);
        EXPECT_EQ(frames, i);
    }
    EXPECT_EQ(tal::slide_boss_meter(frames, true), 100);
    for (int i = 99; i >= 0; --i) {
        frames = tal::slide_boss_meter(frames, false);
        EXPECT_EQ(frames, i);
    }
    EXPECT_EQ(tal::slide_boss_meter(frames, false), 0);
}

}  // namespace
