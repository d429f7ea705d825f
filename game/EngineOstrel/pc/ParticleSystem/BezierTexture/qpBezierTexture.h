#pragma once
// A table of baked particle curves: width x height signed 16-bit samples (fixed point with 10
// fraction bits), row by row, held as a copy of its own.

#include <cstdint>
#include <memory>

namespace Ostrel {

class qpBezierTexture {
public:
    // Copies width x height samples.
    qpBezierTexture(const std::int16_t* samples, std::uint32_t width, std::uint32_t height);

    const std::int16_t* Samples() const { return m_samples.get(); }
    std::uint32_t Width() const { return m_width; }
    std::uint32_t Height() const { return m_height; }

private:
    std::unique_ptr<std::int16_t[]> m_samples;
    std::uint32_t m_width;
    std::uint32_t m_height;
};

}  // namespace Ostrel
