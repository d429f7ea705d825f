/*
 * Encodes one channel of 16-bit sound to DSP ADPCM by exhaustive search: each frame of 14 samples
 * is tried with all 8 predictor pairs and 13 scales, and the combination with the least squared
 * error is then encoded for good. The history passed from frame to frame holds rebuilt samples,
 * not input samples, so the frames must be encoded in order.
 */
#include <algorithm>
#include <cmath>

#include "wave/Encoders.h"

namespace wavekit {

// From flat (no prediction) through first-order to second-order predictors.
const std::int16_t kDspCoefficients[16] = {0,    0,     1024, 0,     2048, 0,     2560, -512,
                                           3072, -1024, 3584, -1536, 4096, -2048, 3900, -1950};

namespace {

struct History {
    int h1 = 0;
    int h2 = 0;
};

// Encodes one frame with a given predictor and scale; returns the squared error and leaves the
// codes and the history as the decoder will see them.
long long EncodeFrame(const int* x, int pair, int scale, History& history, int* codes)
{
    const int c1 = kDspCoefficients[pair * 2];
    const int c2 = kDspCoefficients[pair * 2 + 1];
    long long error = 0;
    for (int i = 0; i < 14; ++i) {
        // Adding 1024, half of 2048, makes the shift round to nearest: pair 1 (1024, 0) after a
        // sample of 101 gives (103424 + 1024) >> 11 = 51.
        const int predicted = (c1 * history.h1 + c2 * history.h2 + 1024) >> 11;
        const double ideal = static_cast<double>(x[i] - predicted) / static_cast<double>(1 << scale);
        const int code = std::clamp(static_cast<int>(std::lround(ideal)), -8, 7);
        const int sample = std::clamp(code * (1 << scale) + predicted, -32767, 32767);
        codes[i] = code;
        const long long e = sample - x[i];
        error += e * e;
        history.h2 = history.h1;
        history.h1 = sample;
    }
    return error;
}

}  // namespace

DspChannel EncodeDspAdpcm(const std::int16_t* samples, std::size_t count, std::size_t stride)
{
    DspChannel channel;
    const std::size_t frameCount = (count + 13) / 14;
    channel.frames.assign(frameCount * 8, 0);
    History history;
    for (std::size_t f = 0; f < frameCount; ++f) {
        int x[14];
        for (int i = 0; i < 14; ++i) {
            // The tail of the last frame repeats its last sample.
            x[i] = samples[std::min(f * 14 + i, count - 1) * stride];
        }
        long long bestError = -1;
        int bestPair = 0;
        int bestScale = 0;
        for (int pair = 0; pair < 8; ++pair) {
            for (int scale = 0; scale <= 12; ++scale) {
                // Each trial works on a copy, so that only the final encoding below moves the real
                // history.
                History trial = history;
                int codes[14];
                const long long error = EncodeFrame(x, pair, scale, trial, codes);
                // The strict comparison keeps the first of equal candidates, so silence after
                // silence gets pair 0 and scale 0.
                if (bestError < 0 || error < bestError) {
                    bestError = error;
                    bestPair = pair;
                    bestScale = scale;
                }
            }
        }
        int codes[14];
        EncodeFrame(x, bestPair, bestScale, history, codes);
        std::uint8_t* frame = &channel.frames[f * 8];
        frame[0] = static_cast<std::uint8_t>(bestPair << 4 | bestScale);
        for (int i = 0; i < 14; ++i) {
            // Keeps the low four bits of the two's complement code: -3 is stored as 13.
            const int nibble = codes[i] & 15;
            frame[1 + i / 2] |= static_cast<std::uint8_t>(i & 1 ? nibble : nibble << 4);
        }
        if (f == 0)
            channel.header = frame[0];
    }
    return channel;
}

}  // namespace wavekit
