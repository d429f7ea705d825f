/*
 * Holds the IMA and DSP ADPCM decoders to samples worked out by hand, then to the output of the
 * matching encoders. Both keep their state in a struct the caller passes in, so a stream can be
 * decoded in pieces if the same state goes from call to call and each start continues where the
 * last call ended. IMA codes are read from the low half of a byte first, DSP codes from the high
 * half.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Audio/Adpcm.h"
#include "engine/Audio/Support/audio_fixtures.h"
#include "wave/Encoders.h"

using namespace Ostrel::Audio;

namespace {

std::vector<std::int16_t> DecodeIma(AdpcmState state, const std::vector<std::uint8_t>& codes, std::uint32_t start,
                                    std::uint32_t frames)
{
    std::vector<std::int16_t> out(frames);
    std::int16_t* dst = out.data();
    DecodeAdpcm(&state, &dst, 1, start, frames, 8, codes.data());
    return out;
}

}  // namespace

TEST(ImaAdpcm, DecodesAKnownBlockAndCarriesStateAcrossCalls)
{
    // Codes 7, 7, 15, 0 from predictor 0 at step index 0.
    const std::vector<std::uint8_t> codes = {0x77, 0x0F};
    AdpcmState whole{0, 0};
    std::vector<std::int16_t> out(4);
    std::int16_t* dst = out.data();
    DecodeAdpcm(&whole, &dst, 1, 0, 4, 8, codes.data());
    // Step 7 with code 7 adds 7 + 3 + 1 = 11, index 8. Step 16 adds 30, giving 41, index 16. Step
    // 34 with code 15 subtracts 63, giving -22, index 24. Step 73 with code 0 adds 73 / 8 = 9,
    // giving -13, index 23.
    EXPECT_EQ(out, (std::vector<std::int16_t>{11, 41, -22, -13}));
    EXPECT_EQ(whole.predictor, -13);
    EXPECT_EQ(whole.stepIndex, 23);

    AdpcmState pieces{0, 0};
    std::vector<std::int16_t> first(2), second(2);
    dst = first.data();
    DecodeAdpcm(&pieces, &dst, 1, 0, 2, 8, codes.data());
    dst = second.data();
    DecodeAdpcm(&pieces, &dst, 1, 2, 2, 8, codes.data());
    EXPECT_EQ(first[1], 41);
    EXPECT_EQ(second, (std::vector<std::int16_t>{-22, -13}));
}

TEST(ImaAdpcm, PredictorSaturatesAtBothEnds)
{
    // At step 32767 code 7 moves the predictor by 32767 + 16383 + 8191 + 4095 = 61436, far past
    // either limit.
    EXPECT_EQ(DecodeIma({32000, 88}, {0x07}, 0, 1)[0], 32767);
    EXPECT_EQ(DecodeIma({-32000, 88}, {0x0F}, 0, 1)[0], -32768);
}

TEST(ImaAdpcm, StepIndexAboveTheTableIsClampedRatherThanReadPastIt)
{
    // Only the low byte counts, and 200 is held at 88 (step 32767): code 4 adds 32767 + 4095.
    EXPECT_EQ(DecodeIma({0, 0x1200 | 200}, {0x04}, 0, 1)[0], 32767);
    // Low byte 2 selects step 9, and code 4 adds 9 + 9 / 8. Using all of 0x1202 would clamp to 88
    // and give 32767.
    EXPECT_EQ(DecodeIma({0, 0x1200 | 2}, {0x04}, 0, 1)[0], 9 + 1);
}

// The index held at 0 by a falling code, and at 88 by a rising one, shows in the next sample's
// difference: 7 at index 0 adds 11, and 0 at index 88 adds 4095.
TEST(ImaAdpcm, StepIndexIsHeldAtBothEndsOfTheTable)
{
    EXPECT_EQ(DecodeIma({0, 0}, {0x70}, 0, 2), (std::vector<std::int16_t>{0, 11}));
    // Code 4 adds 36862 to -32000, giving 4862, and the index stays at 88 instead of going to 90.
    EXPECT_EQ(DecodeIma({-32000, 88}, {0x04}, 0, 2), (std::vector<std::int16_t>{4862, 8957}));
}

TEST(DspAdpcm, DecodesAKnownFrame)
{
    // Pair 0 predicts the previous sample; scale 2; codes 1, -1, 7, -8.
    const std::int16_t coefficients[16] = {2048, 0};
    const std::uint8_t data[8] = {0x02, 0x1F, 0x78, 0, 0, 0, 0, 0};
    DspAdpcmState state{0, 0, 0};
    std::int16_t out[4];
    DecodeDspAdpcm(coefficients, state, data, 0, 4, out);
    // The coefficient 2048 is a factor of 1 and scale 2 a factor of 4, so the samples are 0 + 4, 4
    // - 4, 0 + 28 and 28 - 32.
    EXPECT_EQ(std::vector<std::int16_t>(out, out + 4), (std::vector<std::int16_t>{4, 0, 28, -4}));
    EXPECT_EQ(state.header, 0x02);
    EXPECT_EQ(state.history1, -4);
    EXPECT_EQ(state.history2, 28);
}

TEST(DspAdpcm, OutputNeverGoesBelowMinus32767)
{
    const std::int16_t coefficients[16] = {};
    const std::uint8_t data[8] = {0x0C, 0x80};  // scale 12, code -8
    DspAdpcmState state{};
    std::uint32_t nibble = 0;
    // The code gives -8 x 4096 = -32768, which is held at -32767. The position moves from 0 to 3:
    // two header nibbles, then the code.
    EXPECT_EQ(DecodeDspAdpcmSample(coefficients, state, data, nibble), -32767);
    EXPECT_EQ(nibble, 3u);
}

TEST(DspAdpcm, AReadInsideAFrameStartsAtItsNibbleAndKeepsTheHeldHeader)
{
    const std::int16_t coefficients[16] = {0, 0, 2048, 0};
    // Frame 1's header byte says pair 0 scale 0; the header held in the state says pair 1 scale 4.
    std::uint8_t data[16] = {};
    data[8] = 0x00;
    data[9] = 0x03;  // frame 1, samples 0 and 1: codes 0 and 3
    DspAdpcmState state{0x14, 100, 50};
    // A frame has 16 nibbles for 14 samples, so sample 15 is the second of frame 1, at 16 + 2 + 1:
    // the low half of byte 9.
    std::uint32_t nibble = 15 / 14 * 16 + 2 + 15 % 14;
    EXPECT_EQ(nibble, 19u);
    std::int16_t out;
    DecodeDspAdpcm(coefficients, state, data, 15, 1, &out);
    // The held pair 1 repeats the last sample, 100, and scale 4 turns code 3 into 48. The frame's
    // own header would give 3.
    EXPECT_EQ(out, 100 + (3 << 4));
}

TEST(DspAdpcm, DecodingInPiecesMatchesOneCall)
{
    const std::vector<std::int16_t> pcm = audiotest::Sine(70, 1, 22050, 700.0);
    const wavekit::DspChannel encoded = wavekit::EncodeDspAdpcm(pcm.data(), pcm.size(), 1);
    DspAdpcmState whole{encoded.header, 0, 0};
    std::vector<std::int16_t> once(70), split(70);
    DecodeDspAdpcm(wavekit::kDspCoefficients, whole, encoded.frames.data(), 0, 70, once.data());
    DspAdpcmState pieces{encoded.header, 0, 0};
    // The pieces start inside a frame (15, 29), on a frame start (28) and on the last sample of a
    // frame (55), so both ways of entering a frame are tried.
    const std::uint32_t bounds[] = {0, 15, 28, 29, 55, 70};
    for (int i = 0; i + 1 < 6; ++i)
        DecodeDspAdpcm(wavekit::kDspCoefficients, pieces, encoded.frames.data(), bounds[i], bounds[i + 1] - bounds[i],
                       split.data() + bounds[i]);
    EXPECT_EQ(once, split);
}

TEST(AdpcmRoundTrip, EncodedSineDecodesAbove20DbSnr)
{
    const std::vector<std::int16_t> pcm = audiotest::Sine(22050, 1, 22050, 440.0);

    const wavekit::ImaChannel ima = wavekit::EncodeImaAdpcm(pcm.data(), pcm.size(), 1);
    const std::vector<std::int16_t> imaOut =
        DecodeIma({ima.predictor, ima.stepIndex}, ima.codes, 0, static_cast<std::uint32_t>(pcm.size()));
    // At 20 dB the noise has a hundredth of the signal's power.
    EXPECT_GT(audiotest::SnrDb(pcm, imaOut), 20.0);

    const wavekit::DspChannel dsp = wavekit::EncodeDspAdpcm(pcm.data(), pcm.size(), 1);
    DspAdpcmState state{dsp.header, 0, 0};
    std::vector<std::int16_t> dspOut(pcm.size());
    DecodeDspAdpcm(wavekit::kDspCoefficients, state, dsp.frames.data(), 0, static_cast<std::uint32_t>(pcm.size()),
                   dspOut.data());
    EXPECT_GT(audiotest::SnrDb(pcm, dspOut), 20.0);
}
