/*
 * Drives ButtonState by hand, one Update per simulated frame with a mask of the buttons that are
 * down, and checks the edges, the per-button frame counters and the auto-repeat derived from them.
 * No clock is involved, so delays and intervals are counts of Update calls.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Win/Input/ButtonState.h"

namespace {

using Ostrel::Input::ButtonState;

// The frames (counting the press as 1) in which Repeat reports bit 0 while it is held.
std::vector<unsigned> RepeatFrames(unsigned delay, unsigned interval, unsigned frames)
{
    ButtonState state;
    std::vector<unsigned> fired;
    for (unsigned frame = 1; frame <= frames; ++frame) {
        state.Update(1);
        if (state.Repeat(delay, interval) & 1) {
            fired.push_back(frame);
        }
    }
    return fired;
}

TEST(ButtonState, RepeatFiresOnThePressThenAfterTheDelayEveryInterval)
{
    // At frame 15 the delay is reached, and from there frame - 15 must be a multiple of 2.
    EXPECT_EQ(RepeatFrames(15, 2, 21), (std::vector<unsigned>{1, 15, 17, 19, 21}));
    EXPECT_EQ(RepeatFrames(3, 1, 5), (std::vector<unsigned>{1, 3, 4, 5}));
    EXPECT_EQ(RepeatFrames(3, 0, 5), RepeatFrames(3, 1, 5)) << "interval 0 counts as 1";
}

TEST(ButtonState, PressedReleasedAndCounters)
{
    ButtonState state;
    state.Update(0b011);
    EXPECT_EQ(state.pressed, 0b011u);
    state.Update(0b110);
    // Bit 1 is down in both masks, so it is neither pressed nor released, and its counter reaches
    // 2.
    EXPECT_EQ(state.pressed, 0b100u);
    EXPECT_EQ(state.released, 0b001u);
    EXPECT_EQ(state.heldFrames[0], 0u);
    EXPECT_EQ(state.heldFrames[1], 2u);
    EXPECT_EQ(state.heldFrames[2], 1u);
    state.Update(0);
    EXPECT_EQ(state.released, 0b110u);
    EXPECT_EQ(state.heldFrames[1], 0u);
}

TEST(ButtonState, RepeatIsCachedUntilTheNextUpdate)
{
    ButtonState state;
    state.Update(1);
    EXPECT_EQ(state.Repeat(5, 2), 1u);
    state.pressed = 0;  // a cached answer ignores this
    EXPECT_EQ(state.Repeat(5, 2), 1u);
    // The cache is keyed by delay and interval, so this pair is worked out afresh and sees the
    // cleared pressed mask.
    EXPECT_EQ(state.Repeat(6, 2), 0u) << "another key asks again";
    state.Update(1);
    EXPECT_EQ(state.Repeat(5, 2), 0u);
}

}  // namespace
