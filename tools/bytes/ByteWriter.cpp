/*
 * Appends values to one growing byte vector, least significant byte first on any host. The
 * fixed-width calls all go through PutLittle, and the patch calls through PatchLittle, which
 * overwrites bytes already there and never grows the vector. Reserving a field appends zeros and
 * hands back their position, to be patched once the value is known.
 */
#include "bytes/ByteWriter.h"

#include <bit>
#include <stdexcept>
#include <string>

namespace tools {

void ByteWriter::PutLittle(std::uint64_t value, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i)
        m_bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void ByteWriter::PatchLittle(std::size_t at, std::uint64_t value, std::size_t width)
{
    // Written as a subtraction because at + width could wrap around. With 10 bytes written, a
    // 4-byte patch at 8 finds 2 left and throws before any byte changes.
    if (at > m_bytes.size() || m_bytes.size() - at < width)
        throw std::out_of_range("ByteWriter: patch at " + std::to_string(at) + " lies outside the " +
                                std::to_string(m_bytes.size()) + " bytes written");
    for (std::size_t i = 0; i < width; ++i)
        m_bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void ByteWriter::U8(std::uint8_t value)
{
    PutLittle(value, 1);
}
void ByteWriter::U16(std::uint16_t value)
{
    PutLittle(value, 2);
}
void ByteWriter::U32(std::uint32_t value)
{
    PutLittle(value, 4);
}
void ByteWriter::U64(std::uint64_t value)
{
    PutLittle(value, 8);
}
void ByteWriter::F32(float value)
{
    PutLittle(std::bit_cast<std::uint32_t>(value), 4);
}

void ByteWriter::Bytes(const void* data, std::size_t size)
{
    // The source must not point into this writer's own buffer, since the insert may move it.
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), bytes, bytes + size);
}

void ByteWriter::Text(std::string_view text)
{
    Bytes(text.data(), text.size());
    U8(0);
}

void ByteWriter::Zeros(std::size_t count)
{
    m_bytes.resize(m_bytes.size() + count, 0);
}

void ByteWriter::Align(std::size_t alignment)
{
    // A power of two shares no bits with the number below it; zero is refused separately as it
    // would divide by zero.
    if (alignment == 0 || (alignment & (alignment - 1)) != 0)
        throw std::invalid_argument("ByteWriter: alignment " + std::to_string(alignment) + " is not a power of two");
    // At size 13 and alignment 8 this gives 3; the outer remainder turns a full 8 into 0 when
    // already aligned.
    Zeros((alignment - m_bytes.size() % alignment) % alignment);
}

std::size_t ByteWriter::Reserve16()
{
    const std::size_t at = m_bytes.size();
    U16(0);
    return at;
}

std::size_t ByteWriter::Reserve32()
{
    const std::size_t at = m_bytes.size();
    U32(0);
    return at;
}

std::size_t ByteWriter::Reserve64()
{
    const std::size_t at = m_bytes.size();
    U64(0);
    return at;
}

void ByteWriter::Patch8(std::size_t at, std::uint8_t value)
{
    PatchLittle(at, value, 1);
}
void ByteWriter::Patch16(std::size_t at, std::uint16_t value)
{
    PatchLittle(at, value, 2);
}
void ByteWriter::Patch32(std::size_t at, std::uint32_t value)
{
    PatchLittle(at, value, 4);
}
void ByteWriter::Patch64(std::size_t at, std::uint64_t value)
{
    PatchLittle(at, value, 8);
}

void ByteWriter::PatchHere32(std::size_t at)
{
    // An offset past 32 bits throws before the patch, leaving the field as it was.
    Patch32(at, Offset32());
}

std::uint32_t ByteWriter::Offset32() const
{
    return Checked32(m_bytes.size(), "offset");
}

std::uint32_t Checked32(std::uint64_t value, const char* what)
{
    if (value > 0xFFFFFFFFu)
        throw std::length_error(std::string(what) + " " + std::to_string(value) + " does not fit in 32 bits");
    return static_cast<std::uint32_t>(value);
}

}  // namespace tools
