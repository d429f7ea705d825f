#pragma once
// The header of a ".texture" file: 12 bytes, then one mip level. Byte 5 is the format index
// (kPixelFormats), bytes 6 and 7 log2 of the width and height, byte 9 the transparency flags
// (bit 0 and bit 1 clear: opaque; bit 1: needs alpha blending). The rest is not read.

#include <cstddef>
#include <cstdint>

#include "Gx/Texture/PixelFormat.h"

namespace Ostrel {

struct TextureFileHeader {
    const PixelFormat* format;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t pitch;
    std::uint8_t flags;
    const std::uint8_t* pixels;
};

inline constexpr std::size_t kTextureHeaderSize = 12;
// Feature level 9_1 takes no larger texture side.
inline constexpr unsigned kMaxTextureSideLog2 = 11;

// Checks the header against the file's size and returns it read. Throws Ostrel::Exception
// naming the file when the file is shorter than its header, the format index is not 0 to 3, a
// side exceeds 2048 (or a compressed texture's side is below 4), or the file is shorter than
// its pixels.
TextureFileHeader ReadTextureFileHeader(const void* data, std::size_t size, const char* name);

}  // namespace Ostrel
