#pragma once
// Linear resampler for one channel of a voice. It carries the input samples it has not passed
// yet (at most kHistory) and the read position's fraction from one call to the next.

#include <cstdint>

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
    // position is worked out once. emit(o, samples) receives output frame o, one sample per
    // channel.
    template <std::uint32_t Channels, class Emit>
    static void ProcessTogether(Resampler* resamplers, const float* const* in, std::uint32_t inCount,
                                std::uint32_t outCount, Emit&& emit);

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

    // A step at position p reads samples i = floor(p) and i + 1, so it has both while
    // p < total - 1; the first steps may start in the carried history, the rest read the input
    // alone. The step and the last samples stay in locals: emit may write where the members are.
    const float lastStep = static_cast<float>(total) - 1.0f;
    const float step = lead.m_step;
    float last[Channels];
    for (std::uint32_t c = 0; c < Channels; ++c)
        last[c] = resamplers[c].m_last;
    float position = lead.m_fraction;
    std::uint32_t o = 0;
    for (; o < outCount && position < lastStep && static_cast<std::uint32_t>(position) < carried; ++o) {
        const auto i = static_cast<std::uint32_t>(position);
        const float f = position - static_cast<float>(i);
        for (std::uint32_t c = 0; c < Channels; ++c)
            last[c] = (1.0f - f) * x(c, i) + f * x(c, i + 1);
        emit(o, last);
        position += step;
    }
    for (; o < outCount && position < lastStep; ++o) {
        const auto i = static_cast<std::uint32_t>(position);
        const float f = position - static_cast<float>(i);
        for (std::uint32_t c = 0; c < Channels; ++c) {
            const float* const pair = in[c] + (i - carried);
            last[c] = (1.0f - f) * pair[0] + f * pair[1];
        }
        emit(o, last);
        position += step;
    }
    if (o < outCount && position < static_cast<float>(total)) {
        // Only the last sample is left: it is held from here on, and passed.
        const auto i = static_cast<std::uint32_t>(position);
        for (std::uint32_t c = 0; c < Channels; ++c)
            last[c] = x(c, i);
        position = static_cast<float>(i + 1);
    }
    for (; o < outCount; ++o)
        emit(o, last);
    for (std::uint32_t c = 0; c < Channels; ++c) {
        resamplers[c].m_last = last[c];
        resamplers[c].CarryFrom(position, in[c], inCount);
    }
}

}  // namespace Ostrel::Audio
