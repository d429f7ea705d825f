#include "Audio/Adpcm.h"
#include "Audio/Format/AdpcmTables.h"

#include <algorithm>

namespace Ostrel::Audio {

void DecodeAdpcm(AdpcmState* states, std::int16_t* const* out, unsigned channels, std::uint32_t startFrame,
                 std::uint32_t frames, unsigned blockBytes, const std::uint8_t* data)
{
    const std::uint32_t blockSamples = blockBytes * 2;
    for (unsigned c = 0; c < channels; ++c) {
        AdpcmState& state = states[c];
        int predictor = state.predictor;
        // Content is checked at load; the clamp keeps a corrupt state from reading outside the table.
        int index = std::min<int>(state.stepIndex & 0xFF, kAdpcmMaxStepIndex);
        std::int16_t* dst = out[c];
        for (std::uint32_t i = 0; i < frames; ++i) {
            const std::uint32_t f = startFrame + i;
            const std::uint32_t block = f / blockSamples;
            const std::uint32_t sample = f % blockSamples;
            const std::uint8_t byte = data[(block * channels + c) * blockBytes + sample / 2];
            const int code = (sample & 1) ? byte >> 4 : byte & 15;
            const int step = kStepTable[index];
            int diff = step >> 3;
            if (code & 4)
                diff += step;
            if (code & 2)
                diff += step >> 1;
            if (code & 1)
                diff += step >> 2;
            predictor = std::clamp(code & 8 ? predictor - diff : predictor + diff, -32768, 32767);
            dst[i] = static_cast<std::int16_t>(predictor);
            index = std::clamp(index + kIndexTable[code], 0, static_cast<int>(kAdpcmMaxStepIndex));
        }
        state.predictor = static_cast<std::int16_t>(predictor);
        state.stepIndex = static_cast<std::uint16_t>(index);
    }
}

std::int16_t DecodeDspAdpcmSample(const std::int16_t* coefficients, DspAdpcmState& state,
                                  const std::uint8_t* data, std::uint32_t& nibbleIndex)
{
    if (nibbleIndex % 16 == 0) {
        state.header = data[nibbleIndex / 16 * kDspAdpcmFrameBytes];
        nibbleIndex += 2;
    }
    const std::uint8_t byte = data[nibbleIndex / 2];
    const int nibble = (nibbleIndex & 1) ? byte & 15 : byte >> 4;
    const int code = nibble >= 8 ? nibble - 16 : nibble;
    ++nibbleIndex;
    const int pair = (state.header >> 4) & 7;
    const int c1 = coefficients[pair * 2];
    const int c2 = coefficients[pair * 2 + 1];
    const int predicted = (c1 * state.history1 + c2 * state.history2 + 1024) >> 11;
    const int sample = std::clamp(code * (1 << (state.header & 15)) + predicted, -32767, 32767);
    state.history2 = state.history1;
    state.history1 = static_cast<std::int16_t>(sample);
    return static_cast<std::int16_t>(sample);
}

void DecodeDspAdpcm(const std::int16_t* coefficients, DspAdpcmState& state, const std::uint8_t* data,
                    std::uint32_t startFrame, std::uint32_t frames, std::int16_t* out)
{
    // Each 8-byte frame is 2 header nibbles and 14 codes; a start on a frame boundary lands on a
    // multiple of 16, where the sample call reads the new header.
    const std::uint32_t inFrame = startFrame % kDspAdpcmFrameSamples;
    std::uint32_t nibble = startFrame / kDspAdpcmFrameSamples * 16 + (inFrame ? 2 + inFrame : 0);
    for (std::uint32_t i = 0; i < frames; ++i)
        out[i] = DecodeDspAdpcmSample(coefficients, state, data, nibble);
}

}  // namespace Ostrel::Audio
