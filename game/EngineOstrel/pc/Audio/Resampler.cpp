#include "Audio/Resampler.h"

#include <cmath>

namespace Ostrel::Audio {

void Resampler::Reset()
{
    m_step = 1.0f;
    m_carried = 0;
    m_fraction = 0.0f;
    m_last = 0.0f;
}

std::uint32_t Resampler::FramesNeeded(std::uint32_t n) const
{
    const float needed =
        std::trunc(std::ceil(static_cast<float>(n) * m_step - (static_cast<float>(m_carried) - m_fraction))) + 1.0f;
    if (!(needed > 0.0f))
        return 0;
    return needed >= 4294967040.0f ? 0xFFFFFFFFu : static_cast<std::uint32_t>(needed);
}

void Resampler::Process(const float* in, std::uint32_t inCount, float* out, std::uint32_t outCount)
{
    ProcessTogether<1>(this, &in, inCount, outCount,
                       [out](std::uint32_t o, const float* sample) { out[o] = sample[0]; });
}

void Resampler::CarryFrom(float position, const float* in, std::uint32_t inCount)
{
    const std::uint32_t total = m_carried + inCount;
    if (!(position < static_cast<float>(total))) {
        // Everything was passed; keep only the fraction (none when the position is out of range).
        m_fraction = position < 16777216.0f ? position - std::floor(position) : 0.0f;
        m_carried = 0;
        return;
    }
    const auto d = static_cast<std::uint32_t>(position);
    m_fraction = position - static_cast<float>(d);
    std::uint32_t keep = total - d;
    if (keep > kHistory)
        keep = kHistory;
    float moved[kHistory];
    for (std::uint32_t k = 0; k < keep; ++k)
        moved[k] = d + k < m_carried ? m_history[d + k] : in[d + k - m_carried];
    for (std::uint32_t k = 0; k < keep; ++k)
        m_history[k] = moved[k];
    m_carried = keep;
}

}  // namespace Ostrel::Audio
