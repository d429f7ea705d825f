#pragma once
// The curves of a property block baked into twelve rows of 64 samples over the normalised age:
// row 0 curve 0 (the width), row 1 entry 0's curve or curve 0 under the uniform flag (the
// height), rows 2 to 4 the curves of entries 1, 3 and 5 (angles), rows 5 to 7 the running
// integrals of entries 2, 4 and 6 (rates), rows 8 to 11 the colour curves. Empty curves read 1.0
// in rows 0 and 1, 0 elsewhere. Renderers read the rows as 16-bit fixed point.

#include <cstdint>

namespace Ostrel {

inline constexpr int kBakedSamples = 64;
inline constexpr int kBakedRows = 12;
inline constexpr int kBakedBand = kBakedSamples * kBakedRows;

// 768 floats.
void BakePropertyBlock(const std::uint8_t* block, float* rows);

// Clamped to [-31, 31], 10 fraction bits, truncated.
std::int16_t ToFixedSample(float value);
inline float FromFixedSample(std::int16_t sample)
{
    return static_cast<float>(sample) / 1024.0f;
}

}  // namespace Ostrel
