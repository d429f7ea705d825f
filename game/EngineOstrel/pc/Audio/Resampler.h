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

    std::uint32_t Carried() const { return m_carried; }
    float Fraction() const { return m_fraction; }

private:
    float m_step = 1.0f;
    float m_history[kHistory] = {};
    std::uint32_t m_carried = 0;
    float m_fraction = 0.0f;
    float m_last = 0.0f;
};

}  // namespace Ostrel::Audio
