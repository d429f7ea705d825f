#pragma once
// Little-endian fields of loaded resource blocks, read in place at any alignment.

#include <cstdint>
#include <cstring>

namespace Ostrel {

inline std::uint32_t LoadU32(const std::uint8_t* at)
{
    std::uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

inline std::uint16_t LoadU16(const std::uint8_t* at)
{
    std::uint16_t value;
    std::memcpy(&value, at, 2);
    return value;
}

inline float LoadF32(const std::uint8_t* at)
{
    float value;
    std::memcpy(&value, at, 4);
    return value;
}

// Whether [offset, offset + length) lies within size bytes; never overflows.
inline bool Within(std::uint64_t offset, std::uint64_t length, std::uint64_t size)
{
    return offset <= size && length <= size - offset;
}

}  // namespace Ostrel
