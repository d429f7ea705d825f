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
    void SetStep(float step) { step_ = step; }
    float Step() const { return step_; }

    // Input frames the next Process needs to produce n outputs.
    std::uint32_t FramesNeeded(std::uint32_t n) const;
    // Reads the carried history followed by in[0..inCount), writes out[0..outCount). When the
    // input runs out the last sample is held for the rest of the output.
    void Process(const float* in, std::uint32_t inCount, float* out, std::uint32_t outCount);

    std::uint32_t Carried() const { return carried_; }
    float Fraction() const { return fraction_; }

private:
    float step_ = 1.0f;
    float history_[kHistory] = {};
    std::uint32_t carried_ = 0;
    float fraction_ = 0.0f;
    float last_ = 0.0f;
};

}  // namespace Ostrel::Audio
