#include "Audio/Adpcm.h"
#include "Audio/Format/AdpcmTables.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace Ostrel::Audio {

namespace {

// A step index is carried as its row in the differences: index x 16, so that a row and a code
// address the table with one add.
constexpr std::size_t kRowWidth = 16;
constexpr std::size_t kLastRow = kAdpcmMaxStepIndex * kRowWidth;

// The signed difference each code adds to the predictor at each step index, as the step's
// shifted parts add up, one row per index; then what each code moves the row by. One table, so
// that the decode loops hold one base address.
struct DecodeTables {
    std::array<int, (kAdpcmMaxStepIndex + 1) * kRowWidth> differences;
    std::array<std::ptrdiff_t, 16> rowMoves;
};

constexpr DecodeTables kTables = [] {
    DecodeTables tables{};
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
            tables.differences[index * kRowWidth + code] = code & 8 ? -diff : diff;
        }
    for (int code = 0; code < 16; ++code)
        tables.rowMoves[code] = kIndexTable[code] * static_cast<std::ptrdiff_t>(kRowWidth);
    return tables;
}();

// One code applied to the running predictor and row; returns the new sample. The predictor and
// the row each form a chain from sample to sample; the limits are branches rather than selects,
// since they are seldom reached and a select would lengthen both chains. Each pair of limits is
// one unsigned test (a row below 0 wraps above the last); the index arithmetic is in size_t so
// that no step of it needs widening.
inline std::int16_t ApplyAdpcmCode(const DecodeTables& tables, std::size_t code, int& predictor, std::size_t& row)
{
    predictor += tables.differences[row + code];
    if (static_cast<unsigned>(predictor + 32768) > 65535u) [[unlikely]]
        predictor = predictor < 0 ? -32768 : 32767;
    row += static_cast<std::size_t>(tables.rowMoves[code]);
    if (row > kLastRow) [[unlikely]]
        row = static_cast<std::ptrdiff_t>(row) < 0 ? 0 : kLastRow;
    return static_cast<std::int16_t>(predictor);
}

// Decodes `frames` samples from sample `start` of Channels runs of codes at once, run c from
// states[c] into out[c]: the channels' predictor chains are independent, so the processor
// overlaps them.
template <unsigned Channels>
void DecodeRunsTogether(AdpcmState* states, std::int16_t* const* out, std::uint32_t start, std::uint32_t frames,
                        const std::uint8_t* const* codes)
{
    const DecodeTables& tables = kTables;
    int predictor[Channels];
    std::size_t row[Channels];
    std::int16_t* dst[Channels];
    const std::uint8_t* src[Channels];
    for (unsigned c = 0; c < Channels; ++c) {
        predictor[c] = states[c].predictor;
        // Content is checked at load; the clamp keeps a corrupt state from reading outside the table.
        row[c] = std::min<std::size_t>(states[c].stepIndex & 0xFF, kAdpcmMaxStepIndex) * kRowWidth;
        dst[c] = out[c];
        src[c] = codes[c] + start / 2;
    }
    std::uint32_t left = frames;
    if ((start & 1) && left > 0) {
        for (unsigned c = 0; c < Channels; ++c)
            *dst[c]++ = ApplyAdpcmCode(tables, std::size_t{*src[c]++} >> 4, predictor[c], row[c]);
        --left;
    }
    // Whole bytes: one index walks the codes and the samples of every channel.
    const std::uint32_t bytes = left / 2;
    for (std::uint32_t i = 0; i < bytes; ++i)
        for (unsigned c = 0; c < Channels; ++c) {
            const std::size_t byte = src[c][i];
            dst[c][2 * i] = ApplyAdpcmCode(tables, byte & 15, predictor[c], row[c]);
            dst[c][2 * i + 1] = ApplyAdpcmCode(tables, byte >> 4, predictor[c], row[c]);
        }
    if (left & 1)
        for (unsigned c = 0; c < Channels; ++c)
            dst[c][2 * bytes] = ApplyAdpcmCode(tables, src[c][bytes] & std::size_t{15}, predictor[c], row[c]);
    for (unsigned c = 0; c < Channels; ++c) {
        states[c].predictor = static_cast<std::int16_t>(predictor[c]);
        states[c].stepIndex = static_cast<std::uint16_t>(row[c] / kRowWidth);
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
