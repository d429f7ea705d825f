/*
 * Copies a baked curve table into storage the object owns, so the caller's samples need last only
 * through the constructor.
 */
#include "ParticleSystem/BezierTexture/qpBezierTexture.h"

#include <algorithm>
#include <cstddef>

namespace Ostrel {

qpBezierTexture::qpBezierTexture(const std::int16_t* samples, std::uint32_t width, std::uint32_t height)
    : m_samples(std::make_unique<std::int16_t[]>(std::size_t(width) * height)),
      m_width(width),
      m_height(height)
{
    std::copy_n(samples, std::size_t(width) * height, m_samples.get());
}

}  // namespace Ostrel
