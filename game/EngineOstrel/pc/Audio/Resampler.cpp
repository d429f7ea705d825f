#include "Audio/Resampler.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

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
    ProcessTogether<1>(this, &in, inCount, outCount, [out](std::uint32_t o, std::uint32_t n, const float* const* s) {
        std::copy_n(s[0], n, out + o);
    });
}

namespace {

constexpr float kFewestRunPositions = 32.0f;

}  // namespace

std::uint32_t Resampler::StepPositions(float& position, float step, float limit, float* at, std::uint32_t most)
{
    std::uint32_t n = 0;
    while (n < most && position < limit) {
        // Within the binade [2^e, 2^(e+1)) the floats are the multiples of one spacing u, so while
        // a sum p + step stays below 2^(e+1) it rounds to p plus step rounded to a multiple of u:
        // the same increment d for every p of the binade, unless step lies exactly halfway
        // between two multiples (then the rounding goes to even and alternates). There the
        // positions are p + k d, each exact, with no sum waiting on the one before.
        const std::uint32_t exponent = std::bit_cast<std::uint32_t>(position) & 0x7F800000u;
        // Where the plain sums below go up to: the top of the binade, or 1 from below it.
        float end = position < 1.0f ? 1.0f : std::numeric_limits<float>::infinity();
        if (position >= 1.0f && exponent < 0x7F000000u) {
            const float top = std::bit_cast<float>(exponent + 0x00800000u);
            end = top;
            const double spacing = std::bit_cast<float>(exponent - (23u << 23));
            const float d = (position + step) - position;
            const double distance = std::fabs(static_cast<double>(step) - d);
            // A run costs a chain of work of its own (this test, the division, the end), worth it
            // only where the binade holds some tens of positions: below, plain sums are quicker.
            if (d > 0.0f && distance != spacing / 2 && top - position >= kFewestRunPositions * step) {
                // Sums from p + k d for k < runs stay below the binade's top with room to spare.
                const double room = (static_cast<double>(top) - position - step) / d - 1.0;
                const std::uint32_t runs = room >= 1.0 ? static_cast<std::uint32_t>(std::min(room, 4096.0)) : 0;
                const std::uint32_t count = std::min(runs, most - n);
                if (count > 1) {
                    const float base = position;
                    float* const run = at + n;
                    for (std::int32_t k = 0; k < static_cast<std::int32_t>(count); ++k)
                        run[k] = base + static_cast<float>(k) * d;
                    // The positions rise, so those below the limit come first.
                    std::uint32_t below = count;
                    if (!(run[count - 1] < limit)) {
                        below = 0;
                        while (run[below] < limit)
                            ++below;
                    }
                    n += below;
                    position = base + static_cast<float>(below) * d;
                    continue;
                }
            }
        }
        // No run from here to the end of the binade (the room only shrinks as the position
        // rises): plain sums until the next one.
        do {
            at[n++] = position;
            position += step;
        } while (n < most && position < limit && position < end);
    }
    return n;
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
