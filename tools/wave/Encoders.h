#pragma once
// Encoders for the ADPCM codecs. Each reads one channel of interleaved 16-bit frames: every
// `stride`-th sample from `samples`.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wavekit {

struct ImaChannel {
    std::int16_t predictor = 0;
    std::uint8_t stepIndex = 0;
    std::vector<std::uint8_t> codes;  // two per byte, the low nibble first
};
ImaChannel EncodeImaAdpcm(const std::int16_t* samples, std::size_t count, std::size_t stride);

// The eight {c1, c2} predictor pairs (11-bit fixed point) every DSP ADPCM channel carries.
extern const std::int16_t kDspCoefficients[16];
struct DspChannel {
    std::int16_t header = 0;
    std::vector<std::uint8_t> frames;  // 8-byte frames of 14 samples
};
DspChannel EncodeDspAdpcm(const std::int16_t* samples, std::size_t count, std::size_t stride);

}  // namespace wavekit
