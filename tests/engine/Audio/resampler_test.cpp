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
    r.Process(in.data(), 64, out, 4);
    EXPECT_LE(r.Carried(), Resampler::kHistory);
}
