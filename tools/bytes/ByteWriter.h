#pragma once
// A little-endian byte writer for the content kit's file formats. Formats that hold offsets are
// written front to back: reserve the field, write what it points at, then patch the field.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tools {

class ByteWriter {
public:
    void U8(std::uint8_t value);
    void U16(std::uint16_t value);
    void U32(std::uint32_t value);
    void U64(std::uint64_t value);
    void F32(float value);
    void Bytes(const void* data, std::size_t size);
    // The text's bytes followed by one NUL.
    void Text(std::string_view text);
    void Zeros(std::size_t count);
    // Pads with zero bytes up to the next multiple of the alignment (a power of two).
    void Align(std::size_t alignment);

    // Reserve a zero field of the given width and return its position, for a later Patch.
    std::size_t Reserve16();
    std::size_t Reserve32();
    std::size_t Reserve64();

    // Overwrite a field written earlier; a field that does not lie within the bytes written
    // throws std::out_of_range.
    void Patch8(std::size_t at, std::uint8_t value);
    void Patch16(std::size_t at, std::uint16_t value);
    void Patch32(std::size_t at, std::uint32_t value);
    void Patch64(std::size_t at, std::uint64_t value);
    // Patches the field with the current size: the offset of what comes next.
    void PatchHere32(std::size_t at);

    std::size_t Size() const { return m_bytes.size(); }
    // The current size as a 32-bit offset; throws std::length_error past 4 GiB.
    std::uint32_t Offset32() const;
    const std::vector<std::uint8_t>& Data() const { return m_bytes; }
    std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

private:
    void PutLittle(std::uint64_t value, std::size_t width);
    void PatchLittle(std::size_t at, std::uint64_t value, std::size_t width);

    std::vector<std::uint8_t> m_bytes;
};

// The value when it fits in 32 bits; otherwise std::length_error naming what it is.
std::uint32_t Checked32(std::uint64_t value, const char* what);

}  // namespace tools
