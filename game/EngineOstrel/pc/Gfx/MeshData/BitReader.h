#pragma once
// Bit fields of packed mesh data. A field of up to 32 bits at any bit offset is read as 8-bit
// groups while at least 8 bits remain, each group the 8 bits from bit s = offset mod 8 of its
// byte on into the next byte (untouched when s is 0), the first group most significant; the
// n < 8 bits left are appended below, least significant first from bit s, reaching into the
// next byte only when s + n > 8. So a 16-bit field at a byte boundary is big-endian, and a
// field of fewer than 8 bits is little-endian. Only the bytes the field covers are read.

#include <cstddef>
#include <cstdint>

namespace Ostrel {

inline std::uint32_t ReadBits(const std::uint8_t* data, std::size_t bitOffset, unsigned bitCount)
{
    const std::uint8_t* at = data + (bitOffset >> 3);
    const unsigned s = unsigned(bitOffset & 7);
    std::uint32_t value = 0;
    for (; bitCount >= 8; bitCount -= 8, ++at) {
        const unsigned group = s == 0 ? at[0] : ((at[0] >> s) | (at[1] << (8 - s))) & 0xFF;
        value = (value << 8) | group;
    }
    if (bitCount != 0) {
        unsigned tail = at[0] >> s;
        if (s + bitCount > 8)
            tail |= unsigned(at[1]) << (8 - s);
        value = (value << bitCount) | (tail & ((1u << bitCount) - 1));
    }
    return value;
}

// The field sign-extended from its bit (bitCount - 1); 0 for a field of no bits.
inline std::int32_t ReadBitsSigned(const std::uint8_t* data, std::size_t bitOffset, unsigned bitCount)
{
    if (bitCount == 0)
        return 0;
    const std::uint32_t value = ReadBits(data, bitOffset, bitCount);
    const unsigned shift = 32 - bitCount;
    return std::int32_t(value << shift) >> shift;
}

// The number of bits that hold the value (0 for 0).
inline unsigned BitLength(std::uint32_t value)
{
    return value == 0 ? 0 : 32 - unsigned(__builtin_clz(value));
}

}  // namespace Ostrel
