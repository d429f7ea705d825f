#pragma once
// The four pixel formats of textures and shard pages, with the two log2 values that give a
// row pitch: pitch = width << (bitsLog2 + rowsLog2 - 3) bytes, covering 1 << rowsLog2 pixel
// rows (one block row for the compressed formats).

#include <cstdint>

#include "d3d11/dxgiformat.h"

namespace Ostrel {

struct PixelFormat {
    DXGI_FORMAT format;
    std::uint8_t bitsLog2;
    std::uint8_t rowsLog2;

    std::uint32_t Pitch(std::uint32_t width) const { return (width << (bitsLog2 + rowsLog2)) >> 3; }
    // Pitch rows of a level of that height.
    std::uint32_t PitchRows(std::uint32_t height) const { return height >> rowsLog2; }
};

// Indexed by a texture file's format byte.
inline constexpr PixelFormat kPixelFormats[4] = {
    {DXGI_FORMAT_R8G8B8A8_UNORM, 5, 0},
    {DXGI_FORMAT_BC1_UNORM, 2, 2},
    {DXGI_FORMAT_BC2_UNORM, 3, 2},
    {DXGI_FORMAT_BC3_UNORM, 3, 2},
};

// The entry of a DXGI format, or null for any other format.
inline const PixelFormat* FindPixelFormat(DXGI_FORMAT format)
{
    for (const PixelFormat& entry : kPixelFormats)
        if (entry.format == format)
            return &entry;
    return nullptr;
}

}  // namespace Ostrel
