#pragma once
// Linear resampler for one channel of a voice. It carries the input samples it has not passed
// yet (at most kHistory) and the read position's fraction from one call to the next.

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Ostrel::Audio {

class Resampler {
public:
    static constexpr std::uint32_t kHistory = 16;

    void Reset();
    // Input frames per output frame.
    void SetStep(float step) { m_step = step; }
    float Step() const { return m_step; }

    // Input frames the next Process needs to produce n outputs.
    std::uint32_t FramesNeeded(std::uint32_t n) const;
    // Reads the carried history followed by in[0..inCount), writes out[0..outCount). When the
    // input runs out the last sample is held for the rest of the output.
    void Process(const float* in, std::uint32_t inCount, float* out, std::uint32_t outCount);

    // Process for the Channels resamplers of one voice at once, channel c reading in[c]: they
    // move in lockstep (same step, fraction and carried count), so each output frame's
    // position is worked out once. emit(o, n, samples) receives output frames o to o + n - 1,
    // channel c's in samples[c][0..n).
    template <std::uint32_t Channels, class Emit>
    static void ProcessTogether(Resampler* resamplers, const float* const* in, std::uint32_t inCount,
                                std::uint32_t outCount, Emit&& emit);

    // Writes at[k] = position for up to `most` frames while the position is below `limit`,
    // adding `step` after each as a float sum does; returns how many were written and leaves
    // the position at the next one.
    static std::uint32_t StepPositions(float& position, float step, float limit, float* at, std::uint32_t most);

    std::uint32_t Carried() const { return m_carried; }
    float Fraction() const { return m_fraction; }

private:
    // Keeps what the position has not passed of the history followed by in[0..inCount).
    void CarryFrom(float position, const float* in, std::uint32_t inCount);

    float m_step = 1.0f;
    float m_history[kHistory] = {};
    std::uint32_t m_carried = 0;
    float m_fraction = 0.0f;
    float m_last = 0.0f;
};

template <std::uint32_t Channels, class Emit>
void Resampler::ProcessTogether(Resampler* resamplers, const float* const* in, std::uint32_t inCount,
                                std::uint32_t outCount, Emit&& emit)
{
    const Resampler& lead = resamplers[0];
    const std::uint32_t carried = lead.m_carried;
    const std::uint32_t total = carried + inCount;
    auto x = [&](std::uint32_t c, std::uint32_t i) {
        return i < carried ? resamplers[c].m_history[i] : in[c][i - carried];
    };
    float last[Channels];
    const float* lastAt[Channels];
    for (std::uint32_t c = 0; c < Channels; ++c) {
        last[c] = resamplers[c].m_last;
        lastAt[c] = &last[c];
    }

    // A step at position p reads samples i = floor(p) and i + 1, so it has both while
    // p < total - 1; the first steps may start in the carried history, the rest read the input
    // alone. The step and the last samples stay in locals: emit may write where the members are.
    const float lastStep = static_cast<float>(total) - 1.0f;
    const float step = lead.m_step;
    float position = lead.m_fraction;
    std::uint32_t o = 0;
    for (; o < outCount && position < lastStep && static_cast<std::uint32_t>(position) < carried; ++o) {
        const auto i = static_cast<std::uint32_t>(position);
        const float f = position - static_cast<float>(i);
        for (std::uint32_t c = 0; c < Channels; ++c)
            last[c] = (1.0f - f) * x(c, i) + f * x(c, i + 1);
        emit(o, 1, lastAt);
        position += step;
    }
    // The rest in blocks: the block's positions; from them each frame's first input sample and
    // its weight; each channel's input pairs gathered, the one step no vector unit takes; the
    // samples; then one emit. Every loop but the gather runs a vector of frames at a time.
    // Large enough for a whole 10 ms call at 48 kHz, so that a call usually takes one block.
    constexpr std::uint32_t kBlock = 512;
    alignas(16) float at[kBlock];
    alignas(16) float weight[kBlock];
    alignas(16) std::int32_t first[kBlock];
    alignas(16) float pairs[Channels][2 * kBlock];
    alignas(16) float samples[Channels][kBlock];
    const float* samplesAt[Channels];
    for (std::uint32_t c = 0; c < Channels; ++c)
        samplesAt[c] = samples[c];
    while (o < outCount) {
        const std::uint32_t n = StepPositions(position, step, lastStep, at, std::min(kBlock, outCount - o));
        if (n == 0)
            break;
        for (std::uint32_t k = 0; k < n; ++k) {
            // A position here is below the input's length, far inside an int's range.
            const auto i = static_cast<std::int32_t>(at[k]);
            first[k] = i - static_cast<std::int32_t>(carried);
            weight[k] = at[k] - static_cast<float>(i);
        }
        for (std::uint32_t k = 0; k < n; ++k)
            for (std::uint32_t c = 0; c < Channels; ++c)
                std::memcpy(&pairs[c][2 * k], in[c] + first[k], 2 * sizeof(float));
        for (std::uint32_t c = 0; c < Channels; ++c) {
            const float* const pair = pairs[c];
            float* const sample = samples[c];
            for (std::uint32_t k = 0; k < n; ++k)
                sample[k] = (1.0f - weight[k]) * pair[2 * k] + weight[k] * pair[2 * k + 1];
        }
        emit(o, n, samplesAt);
        for (std::uint32_t c = 0; c < Channels; ++c)
            last[c] = samples[c][n - 1];
        o += n;
    }
    if (o < outCount && position < static_cast<float>(total)) {
        // Only the last sample is left: it is held from here on, and passed.
        const auto i = static_cast<std::uint32_t>(position);
        for (std::uint32_t c = 0; c < Channels; ++c)
            last[c] = x(c, i);
        position = static_cast<float>(i + 1);
    }
    if (o < outCount) {
        for (std::uint32_t c = 0; c < Channels; ++c)
            std::fill_n(samples[c], kBlock, last[c]);
        for (; o < outCount; o += std::min(kBlock, outCount - o))
            emit(o, std::min(kBlock, outCount - o), samplesAt);
    }
    for (std::uint32_t c = 0; c < Channels; ++c) {
        resamplers[c].m_last = last[c];
        resamplers[c].CarryFrom(position, in[c], inCount);
    }
}

}  // namespace Ostrel::Audio
