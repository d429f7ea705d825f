#pragma once
// Renders a TrueType font with FreeType into a FontSource (font/FontWriter.h): 4-bit glyph
// bitmaps at a pixel size, the face's metrics and kerning, and two variants made from each
// glyph: variant 0 an outline (the glyph dilated by a radius), variant 1 a drop shadow (the
// outline moved by an offset).

#include <cstdint>
#include <string>
#include <vector>

#include "font/FontFace.h"
#include "font/FontWriter.h"

namespace tools {

struct FontBuildOptions {
    unsigned pixelSize = 16;
    // Code points to render; those the face lacks are left out.
    std::vector<std::uint32_t> codePoints;
    unsigned outlineRadius = 1;
    int shadowX = 2;
    int shadowY = -2;
};

// Printable ASCII, Latin-1 and the typographic quotes, dashes and ellipsis.
std::vector<std::uint32_t> DefaultFontCodePoints();

// Throws std::runtime_error when the font cannot be rendered.
FontSource BuildFontSource(const FontFace& face, const FontBuildOptions& options);

// The glyph grown by the radius all round, each pixel the largest coverage within the radius.
FontBitmap Dilate(const FontBitmap& glyph, unsigned radius);

}  // namespace tools
