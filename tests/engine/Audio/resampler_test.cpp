/*
 * Feeds a resampler short known inputs and checks its output exactly, with no tolerance.
 * FramesNeeded says how much input a call wants, Process consumes it, and Carried tells how many
 * samples stay behind for the next call, so the order of calls on one instance matters. The last
 * test needs no instance: it compares the static StepPositions with a plain loop of float
 * additions.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Audio/Resampler.h"

using Ostrel::Audio::Resampler;

TEST(Resampler, StepOnePassesSamplesThroughCarryingOneSample)
{
    Resampler r;
    r.Reset();
    std::vector<float> input(40);
    for (int i = 0; i < 40; ++i)
        input[i] = static_cast<float>(i + 1);
    std::vector<float> out;
    std::size_t fed = 0;
    for (int call = 0; call < 4; ++call) {
        // The first call wants 9 samples for 8 outputs, one beyond the last position read. That
        // one is carried over, so later calls want 8: 9 + 8 + 8 + 8 = 33 of the 40 samples.
        const std::uint32_t need = r.FramesNeeded(8);
        EXPECT_EQ(need, call == 0 ? 9u : 8u);
        float chunk[8];
        r.Process(input.data() + fed, need, chunk, 8);
        fed += need;
        out.insert(out.end(), chunk, chunk + 8);
        EXPECT_EQ(r.Carried(), 1u);
    }
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(out[i], input[i]) << i;
}

TEST(Resampler, HalfStepInterpolatesLinearly)
{
    Resampler r;
    r.Reset();
    r.SetStep(0.5f);
    const float in[3] = {0.0f, 2.0f, 4.0f};
    float out[4];
    // The positions are 0, 0.5, 1 and 1.5; the last lies between in[1] and in[2], so three samples
    // are needed for four outputs.
    EXPECT_EQ(r.FramesNeeded(4), 3u);
    r.Process(in, 3, out, 4);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{0.0f, 1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(r.Carried(), 1u);  // the 4.0 is still ahead of the position
}

TEST(Resampler, ShortInputHoldsTheLastSample)
{
    Resampler r;
    r.Reset();
    const float in[3] = {1.0f, 2.0f, 3.0f};
    float out[6];
    r.Process(in, 3, out, 6);
    EXPECT_EQ(std::vector<float>(out, out + 6), (std::vector<float>{1.0f, 2.0f, 3.0f, 3.0f, 3.0f, 3.0f}));
    EXPECT_EQ(r.Carried(), 0u);
    // Nothing more arrives: the held sample continues.
    r.Process(in, 0, out, 2);
    EXPECT_EQ(out[0], 3.0f);
    EXPECT_EQ(out[1], 3.0f);
}

TEST(Resampler, NeverCarriesMoreThanItsHistory)
{
    Resampler r;
    r.Reset();
    r.SetStep(0.001f);
    std::vector<float> in(64, 1.0f);
    float out[4];
    // Four steps advance only 0.004 of a sample, leaving nearly the whole input unread; what is
    // kept must still fit kHistory.
    r.Process(in.data(), 64, out, 4);
    EXPECT_LE(r.Carried(), Resampler::kHistory);
}

// The positions are the running float sum position += step, bit for bit, whatever shortcut
// computes them: across binades, with steps exactly halfway between two multiples of a binade's
// spacing (2^-15 in [256, 512), 2^-13 in [1024, 2048)), with tiny and large steps, starting
// below 1 and at 0, stopped by the limit or by the count.
TEST(Resampler, PositionsAreTheRunningFloatSum)
{
    const float steps[] = {1.0f,
                           0.459375f,
                           22050.0f / 48000.0f * 0.8f,
                           44100.0f / 48000.0f * 1.25f,
                           0.5f + 0.5f / 32768.0f,
                           1.0f + 1.5f / 8192.0f,
                           3.0f + 0.5f / 8192.0f,
                           7.999f,
                           1e-3f,
                           0.1f};
    const float starts[] = {0.0f, 0.3f, 1.0f, 255.9f, 256.0f, 1000.25f, 2047.75f};
    for (float step : steps)
        for (float start : starts)
            for (float limit : {300.0f, 3000.0f, 5000.0f})
                for (std::uint32_t most : {1u, 7u, 256u, 5000u}) {
                    std::vector<float> expected;
                    float serial = start;
                    // When the start is already at or past the limit, as with 1000.25 and 300, no
                    // position is expected.
                    while (expected.size() < most && serial < limit) {
                        expected.push_back(serial);
                        serial += step;
                    }
                    std::vector<float> at(most);
                    float position = start;
                    const std::uint32_t n = Resampler::StepPositions(position, step, limit, at.data(), most);
                    at.resize(n);
                    ASSERT_EQ(at, expected) << "step " << step << " from " << start << " to " << limit;
                    // The position handed back must include the step after the last stored one, or
                    // the next batch would start in the wrong place.
                    ASSERT_EQ(position, serial) << "step " << step << " from " << start << " to " << limit;
                }
}
