/*
 * Packs bit fields into bytes, cutting each field into pieces of at most eight bits, and computes
 * field widths.
 */
#include "model/BitWriter.h"

namespace tools {

void BitWriter::Write(std::uint32_t value, unsigned bitCount)
{
    for (; bitCount >= 8; bitCount -= 8)
        Put((value >> (bitCount - 8)) & 0xFF, 8);
    if (bitCount != 0)
        Put(value & ((1u << bitCount) - 1), bitCount);
}

void BitWriter::Put(std::uint32_t piece, unsigned bitCount)
{
    const unsigned shift = unsigned(m_bits & 7);
    m_bits += bitCount;
    m_bytes.resize((m_bits + 7) / 8, 0);
    const std::size_t at = (m_bits - bitCount) / 8;
    // The cast drops what overruns this byte: at shift 5, an eight-bit piece leaves three bits
    // here and five for the next.
    m_bytes[at] |= std::uint8_t(piece << shift);
    if (shift + bitCount > 8)
        m_bytes[at + 1] |= std::uint8_t(piece >> (8 - shift));
}

unsigned BitLength(std::uint32_t value)
{
    return value == 0 ? 0 : 32 - unsigned(__builtin_clz(value));
}

}  // namespace tools
