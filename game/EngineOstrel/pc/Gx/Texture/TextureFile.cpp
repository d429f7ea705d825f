/*
 * Validates the header of a texture file and converts it to pixel sizes, a row pitch and a pointer
 * to the pixels. The checks run in an order that lets each one rely on those before it, and the
 * first failure throws.
 */
#include "Gx/Texture/TextureFile.h"

#include "Win/Os/Exception.h"

namespace Ostrel {

TextureFileHeader ReadTextureFileHeader(const void* data, std::size_t size, const char* name)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (bytes == nullptr || size < kTextureHeaderSize) {
        ThrowFormat("Texture file \"%s\" is too short for its header (%Lu bytes)", name,
                    static_cast<unsigned long long>(size));
    }
    // Must come before the table lookup, which has four entries.
    if (bytes[5] >= 4) {
        ThrowFormat("Texture file \"%s\" has unknown pixel format %u", name, unsigned(bytes[5]));
    }
    const PixelFormat& format = kPixelFormats[bytes[5]];
    const unsigned widthLog2 = bytes[6];
    const unsigned heightLog2 = bytes[7];
    // Bounding the exponents also keeps the shifts and the size calculation below from
    // overflowing.
    if (widthLog2 > kMaxTextureSideLog2 || heightLog2 > kMaxTextureSideLog2) {
        ThrowFormat("Texture file \"%s\" has size 2^%u x 2^%u; the largest side is 2048", name, widthLog2, heightLog2);
    }
    // For the uncompressed format rowsLog2 is 0, so this never rejects it.
    if (widthLog2 < format.rowsLog2 || heightLog2 < format.rowsLog2) {
        ThrowFormat("Texture file \"%s\" is compressed but only %u x %u pixels; blocks need 4 x 4", name,
                    1u << widthLog2, 1u << heightLog2);
    }
    TextureFileHeader header;
    header.format = &format;
    header.width = 1u << widthLog2;
    header.height = 1u << heightLog2;
    header.pitch = format.Pitch(header.width);
    header.flags = bytes[9];
    // Points into the caller's buffer, which must outlive the returned header.
    header.pixels = bytes + kTextureHeaderSize;
    // For example, a 64 x 64 BC1 texture has a pitch of (64 << 4) >> 3 = 128 bytes and 64 >> 2 =
    // 16 block rows, so it needs 12 + 2048 = 2060 bytes. A longer file is accepted.
    const std::size_t needed = kTextureHeaderSize + std::size_t(header.pitch) * format.PitchRows(header.height);
    if (size < needed) {
        ThrowFormat("Texture file \"%s\" holds %Lu bytes where its %u x %u pixels need %Lu", name,
                    static_cast<unsigned long long>(size), header.width, header.height,
                    static_cast<unsigned long long>(needed));
    }
    return header;
}

}  // namespace Ostrel
