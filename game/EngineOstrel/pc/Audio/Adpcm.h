#pragma once
// The two codecs a voice decodes inline: IMA ADPCM and DSP ADPCM. Both keep their state per
// channel and carry it from one call to the next, so a segment decodes in any number of pieces.

#include <cstdint>

namespace Ostrel::Audio {

// Layout of the per-channel initial state as a wave stores it: {s16 predictor, u16 step index}
// of which only the low byte of the step index counts.
struct AdpcmState {
    std::int16_t predictor;
    std::uint16_t stepIndex;
};

// {frame header, history 1, history 2}, as stored in a wave.
struct DspAdpcmState {
    std::int16_t header;
    std::int16_t history1;
    std::int16_t history2;
};

inline constexpr unsigned kAdpcmMaxStepIndex = 88;
inline constexpr unsigned kDspAdpcmFrameBytes = 8;
inline constexpr unsigned kDspAdpcmFrameSamples = 14;

// Decodes `frames` frames starting at `startFrame` of IMA ADPCM data laid out in blocks of
// `blockBytes` per channel, writing channel c to out[c][0..frames).
void DecodeAdpcm(AdpcmState* states, std::int16_t* const* out, unsigned channels, std::uint32_t startFrame,
                 std::uint32_t frames, unsigned blockBytes, const std::uint8_t* data);

// As DecodeAdpcm for `channels` channels each stored as one run of codes, channel c's at data[c].
void DecodeAdpcmChannels(AdpcmState* states, std::int16_t* const* out, unsigned channels, std::uint32_t startFrame,
                         std::uint32_t frames, const std::uint8_t* const* data);

// One DSP ADPCM sample at `nibbleIndex` (header nibbles included); advances the index. `coefficients`
// holds the eight {c1, c2} pairs.
std::int16_t DecodeDspAdpcmSample(const std::int16_t* coefficients, DspAdpcmState& state, const std::uint8_t* data,
                                  std::uint32_t& nibbleIndex);

// `frames` samples of one DSP ADPCM channel starting at sample `startFrame`. A start inside a
// 14-sample frame uses the frame header held in the state.
void DecodeDspAdpcm(const std::int16_t* coefficients, DspAdpcmState& state, const std::uint8_t* data,
                    std::uint32_t startFrame, std::uint32_t frames, std::int16_t* out);

}  // namespace Ostrel::Audio
