#pragma once
// Writes bit fields in the order the engine's bit reader takes them: a field is cut into 8-bit
// groups from its most significant end while 8 or more bits remain, then a tail of fewer than
// 8 bits; each piece goes at the next free bit, least significant bit first, running over into
// the next byte. Fields are up to 32 bits.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tools {

class BitWriter {
public:
    // The low bitCount bits of value.
    void Write(std::uint32_t value, unsigned bitCount);
    // The same for a signed value of that width (two's complement).
    void WriteSigned(std::int32_t value, unsigned bitCount) { Write(std::uint32_t(value), bitCount); }

    std::size_t BitCount() const { return m_bits; }
    // The bytes written, the last one padded with zero bits.
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    void Put(std::uint32_t piece, unsigned bitCount);

    std::vector<std::uint8_t> m_bytes;
    std::size_t m_bits = 0;
};

// The number of bits that hold the value (0 for 0).
unsigned BitLength(std::uint32_t value);

}  // namespace tools
