#pragma once
// A choice between two floats made by mask rather than by branch. Where one arm of a choice holds
// a division, the compiler moves the division into that arm and no longer vectorises the loop;
// with both values computed and one kept, it does.

#include <bit>
#include <cstdint>

namespace Ostrel {

// a when c holds, else b, bit for bit.
inline float SelectFloat(bool c, float a, float b)
{
    const std::uint32_t mask = 0u - static_cast<std::uint32_t>(c);
    return std::bit_cast<float>((std::bit_cast<std::uint32_t>(a) & mask) | (std::bit_cast<std::uint32_t>(b) & ~mask));
}

}  // namespace Ostrel
