#include "Audio/Resampler.h"

#include <cmath>

namespace Ostrel::Audio {

void Resampler::Reset()
{
    step_ = 1.0f;
    carried_ = 0;
    fraction_ = 0.0f;
    last_ = 0.0f;
}

std::uint32_t Resampler::FramesNeeded(std::uint32_t n) const
{
    const float needed =
        std::trunc(std::ceil(static_cast<float>(n) * step_ - (static_cast<float>(carried_) - fraction_))) + 1.0f;
    if (!(needed > 0.0f))
        return 0;
    return needed >= 4294967040.0f ? 0xFFFFFFFFu : static_cast<std::uint32_t>(needed);
}

void Resampler::Process(const float* in, std::uint32_t inCount, float* out, std::uint32_t outCount)
{
    const std::uint32_t total = carried_ + inCount;
    auto x = [&](std::uint32_t i) { return i < carried_ ? history_[i] : in[i - carried_]; };

    // A step at position p reads samples i = floor(p) and i + 1, so it has both while
    // p < total - 1; the first steps may start in the carried history, the rest read the input
    // alone. The step and the last sample stay in locals: out may alias the members.
    const float lastStep = static_cast<float>(total) - 1.0f;
    const float step = step_;
    float last = last_;
    float position = fraction_;
    std::uint32_t o = 0;
    for (; o < outCount && position < lastStep && static_cast<std::uint32_t>(position) < carried_; ++o) {
        const auto i = static_cast<std::uint32_t>(position);
        const float f = position - static_cast<float>(i);
        last = (1.0f - f) * x(i) + f * x(i + 1);
        out[o] = last;
        position += step;
    }
    for (; o < outCount && position < lastStep; ++o) {
        const auto i = static_cast<std::uint32_t>(position);
        const float f = position - static_cast<float>(i);
        const float* const pair = in + (i - carried_);
        last = (1.0f - f) * pair[0] + f * pair[1];
        out[o] = last;
        position += step;
    }
    if (o < outCount && position < static_cast<float>(total)) {
        // Only the last sample is left: it is held from here on, and passed.
        const auto i = static_cast<std::uint32_t>(position);
        last = x(i);
        position = static_cast<float>(i + 1);
    }
    for (; o < outCount; ++o)
        out[o] = last;
    last_ = last;

    if (!(position < static_cast<float>(total))) {
        // Everything was passed; keep only the fraction (none when the position is out of range).
        fraction_ = position < 16777216.0f ? position - std::floor(position) : 0.0f;
        carried_ = 0;
        return;
    }
    const auto d = static_cast<std::uint32_t>(position);
    fraction_ = position - static_cast<float>(d);
    std::uint32_t keep = total - d;
    if (keep > kHistory)
        keep = kHistory;
    float moved[kHistory];
    for (std::uint32_t k = 0; k < keep; ++k)
        moved[k] = x(d + k);
    for (std::uint32_t k = 0; k < keep; ++k)
        history_[k] = moved[k];
    carried_ = keep;
}

}  // namespace Ostrel::Audio
