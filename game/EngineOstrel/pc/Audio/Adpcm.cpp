#include "Audio/Adpcm.h"
#include "Audio/Format/AdpcmTables.h"

#include <algorithm>
#include <array>

namespace Ostrel::Audio {

namespace {

// The signed difference each code adds to the predictor at each step index, as the step's
// shifted parts add up: one lookup in place of the sums on every sample.
constexpr auto kDifferences = [] {
    std::array<std::array<int, 16>, kAdpcmMaxStepIndex + 1> table{};
    for (unsigned index = 0; index <= kAdpcmMaxStepIndex; ++index)
        for (int code = 0; code < 16; ++code) {
            const int step = kStepTable[index];
            int diff = step >> 3;
            if (code & 4)
                diff += step;
            if (code & 2)
                diff += step >> 1;
            if (code & 1)
                diff += step >> 2;
            table[index][code] = code & 8 ? -diff : diff;
        }
    return table;
}();

// One code applied to the running predictor and step index; returns the new sample. The
// predictor and the index each form a chain from sample to sample; the limits are branches
// rather than selects, since they are seldom reached and a select would lengthen both chains.
inline std::int16_t ApplyAdpcmCode(int code, int& predictor, int& index)
{
    predictor += kDifferences[index][code];
    if (predictor > 32767) [[unlikely]]
        predictor = 32767;
    if (predictor < -32768) [[unlikely]]
        predictor = -32768;
    index += kIndexTable[code];
    if (index < 0) [[unlikely]]
        index = 0;
    if (index > static_cast<int>(kAdpcmMaxStepIndex)) [[unlikely]]
        index = kAdpcmMaxStepIndex;
    return static_cast<std::int16_t>(predictor);
}

// Decodes `frames` samples from sample `start` of Channels runs of codes at once, run c from
// states[c] into out[c]: the channels' predictor chains are independent, so the processor
// overlaps them.
template <unsigned Channels>
void DecodeRunsTogether(AdpcmState* states, std::int16_t* const* out, std::uint32_t start, std::uint32_t frames,
                        const std::uint8_t* const* codes)
{
    int predictor[Channels];
    int index[Channels];
    std::int16_t* dst[Channels];
    for (unsigned c = 0; c < Channels; ++c) {
        predictor[c] = states[c].predictor;
        // Content is checked at load; the clamp keeps a corrupt state from reading outside the table.
        index[c] = std::min<int>(states[c].stepIndex & 0xFF, kAdpcmMaxStepIndex);
        dst[c] = out[c];
    }
    std::uint64_t sample = start;
    const std::uint64_t end = sample + frames;
    if ((sample & 1) && sample < end) {
        for (unsigned c = 0; c < Channels; ++c)
            *dst[c]++ = ApplyAdpcmCode(codes[c][sample / 2] >> 4, predictor[c], index[c]);
        ++sample;
    }
    for (; sample + 2 <= end; sample += 2)
        for (unsigned c = 0; c < Channels; ++c) {
            const std::uint8_t byte = codes[c][sample / 2];
            *dst[c]++ = ApplyAdpcmCode(byte & 15, predictor[c], index[c]);
            *dst[c]++ = ApplyAdpcmCode(byte >> 4, predictor[c], index[c]);
        }
    if (sample < end)
        for (unsigned c = 0; c < Channels; ++c)
            *dst[c]++ = ApplyAdpcmCode(codes[c][sample / 2] & 15, predictor[c], index[c]);
    for (unsigned c = 0; c < Channels; ++c) {
        states[c].predictor = static_cast<std::int16_t>(predictor[c]);
        states[c].stepIndex = static_cast<std::uint16_t>(index[c]);
    }
}

}  // namespace

void DecodeAdpcm(AdpcmState* states, std::int16_t* const* out, unsigned channels, std::uint32_t startFrame,
                 std::uint32_t frames, unsigned blockBytes, const std::uint8_t* data)
{
    // A channel's codes are contiguous within a block, and a lone channel's blocks follow each
    // other, so they are one run: the codes are walked a run at a time.
    const std::uint64_t runSamples = channels == 1 ? UINT32_MAX + std::uint64_t(1) : blockBytes * 2u;
    const std::uint64_t end = std::uint64_t(startFrame) + frames;
    for (unsigned c = 0; c < channels; ++c) {
        std::int16_t* dst = out[c];
        for (std::uint64_t f = startFrame; f < end;) {
            const std::uint64_t run = f / runSamples;
            const std::uint8_t* codes = data + (run * channels + c) * blockBytes;
            const auto count = static_cast<std::uint32_t>(std::min(end, (run + 1) * runSamples) - f);
            DecodeRunsTogether<1>(&states[c], &dst, static_cast<std::uint32_t>(f - run * runSamples), count, &codes);
            dst += count;
            f += count;
        }
    }
}

void DecodeAdpcmChannels(AdpcmState* states, std::int16_t* const* out, unsigned channels, std::uint32_t startFrame,
                         std::uint32_t frames, const std::uint8_t* const* data)
{
    unsigned c = 0;
    for (; c + 2 <= channels; c += 2)
        DecodeRunsTogether<2>(states + c, out + c, startFrame, frames, data + c);
    if (c < channels)
        DecodeRunsTogether<1>(states + c, out + c, startFrame, frames, data + c);
}

std::int16_t DecodeDspAdpcmSample(const std::int16_t* coefficients, DspAdpcmState& state, const std::uint8_t* data,
                                  std::uint32_t& nibbleIndex)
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
