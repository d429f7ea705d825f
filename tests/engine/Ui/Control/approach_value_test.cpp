// ApproachValue: the acceleration, the two speed caps, the part of the velocity that is kept,
// and the snap onto the target.

#include <gtest/gtest.h>

#include <limits>

#include "Ui/Control/ApproachValue.h"

namespace Ostrel {
namespace {

// Runs single steps of ApproachValue::Step from a table and compares value, target and velocity.
// One step lasts 1/60: acceleration 100 from rest gives a velocity of 100/60 and a move of
// 100/3600. kNoCap stands in for the maximum where a case is about something else.
constexpr float kNoCap = std::numeric_limits<float>::max();

TEST(ApproachValueTest, OneStep)
{
    const struct {
        const char* name;
        ApproachValue before;
        float acceleration, factor, maximum;
        ApproachValue after;
    } cases[] = {
        {"accelerates from rest", {0, 1, 0}, 100, 10, kNoCap, {100.0f / 3600, 1, 100.0f / 60}},
        {"capped at the maximum speed", {0, 10, 1}, 600, 100, 2, {2.0f / 60, 10, 2}},
        {"capped at distance x factor", {0.9f, 1, 5}, 0, 10, kNoCap, {0.9f + 1.0f / 60, 1, 1}},
        {"a velocity away from the target is dropped", {0, 1, -5}, 60, 10, kNoCap, {1.0f / 60, 1, 1}},
        {"downwards", {1, 0, 0}, 60, 10, kNoCap, {1 - 1.0f / 60, 0, -1}},
        {"snaps when it would pass", {0.999f, 1, 0}, 6000, 1e6f, kNoCap, {1, 1, 0}},
        {"at the target it stays", {0.5f, 0.5f, 3}, 60, 10, kNoCap, {0.5f, 0.5f, 0}},
        {"a step too small to move it arrives", {1 - 0x1p-24f, 1, 0}, 100, 10, kNoCap, {1, 1, 0}},
        {"no acceleration and no velocity: no move", {0, 1, 0}, 0, 10, kNoCap, {0, 1, 0}},
    };
    // On arrival the velocity falls to 0. In the case that starts at 1 - 2^-24, the velocity tells
    // arrival from standing still, since EXPECT_FLOAT_EQ accepts values up to 4 float steps apart.
    for (const auto& c : cases) {
        ApproachValue a = c.before;
        ApproachValue::Step(a, c.acceleration, c.factor, c.maximum);
        EXPECT_FLOAT_EQ(a.value, c.after.value) << c.name;
        EXPECT_FLOAT_EQ(a.target, c.after.target) << c.name;
        EXPECT_FLOAT_EQ(a.velocity, c.after.velocity) << c.name;
    }
}

}  // namespace
}  // namespace Ostrel
