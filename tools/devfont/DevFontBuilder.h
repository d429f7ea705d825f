#pragma once
// Developer-text font images: a TrueType font rendered with FreeType into the engine's
// embedded bitmap-font layout (little-endian, offsets from the image start):
//   0 u32 magic 0x704C53CD, 4 u32 0, 8 u32 character table offset (128 x 5 signed bytes:
//   space before, space after, drop, backdrop x and y offset), 12 u32 glyph table offset
//   (256 x {u16 width, height, x, y} in the font texture), 16 u32 bitmap table offset (256 u32
//   offsets of 4-bit bitmaps, even column in the low nibble), 20 i16 ascent, 22 i16 descent,
//   24 i16 line gap, 26 u8 log2 texture width, 27 u8 log2 texture height, 28 u32 0.
// Glyph c + 128 is the backdrop of character c: its glyph grown by one pixel all round.

#include <cstdint>
#include <string>
#include <vector>

#include "font/FontFace.h"

namespace tools {

struct DevFontMetrics {
    int ascent;
    int descent;  // negative
    int gap;
    unsigned textureWidthLog2;
    unsigned textureHeightLog2;
};

// The three fonts of the engine's developer text.
inline constexpr DevFontMetrics kDevFonts[3] = {
    {24, -7, 4, 9, 8},
    {16, -4, 3, 8, 8},
    {11, -3, 2, 7, 7},
};

// Renders characters 32 to 126 of the font file at the largest pixel size whose glyphs fit
// between the ascent and descent and whose glyphs and backdrops pack into the texture.
// Throws std::runtime_error when nothing fits.
std::vector<std::uint8_t> BuildDevFont(const FontFace& face, const DevFontMetrics& metrics);

}  // namespace tools
