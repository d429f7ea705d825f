#pragma once
// Writes ".font" files (the layout is described in the engine's Ui/Font/FontFile.h): glyph
// records grouped by the bucket of HashWord(code point), kerning records by the bucket of the
// sum of both code points' hashes, variant records variant-major, then the 4-bit bitmaps. Bytes
// the engine does not read are written as zero.

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// Coverage 0 to 15 per pixel, rows from the top.
struct FontBitmap {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint8_t> coverage;

    std::uint8_t At(int x, int y) const
    {
        return x < 0 || y < 0 || x >= int(width) || y >= int(height) ? 0 : coverage[std::size_t(y) * width + x];
    }
};

struct FontVariantSource {
    FontBitmap bitmap;
    // Its lower-left corner relative to the glyph's.
    int x = 0;
    int y = 0;
};

struct FontGlyphSource {
    std::uint32_t codePoint = 0;
    // Its width is also the pen advance.
    FontBitmap bitmap;
    int spaceBefore = 0;
    int spaceAfter = 0;
    // How far the bitmap's bottom lies below the baseline.
    int drop = 0;
    // One per variant of the font.
    std::vector<FontVariantSource> variants;
};

struct FontKerningSource {
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    int adjustment = 0;
};

struct FontSource {
    int ascent = 0;
    int descent = 0;  // negative below the baseline
    int lineGap = 0;
    unsigned variantCount = 0;
    // Bucket bits; -1 chooses about two records a bucket.
    int glyphBucketBits = -1;
    int kerningBucketBits = -1;
    std::vector<FontGlyphSource> glyphs;
    std::vector<FontKerningSource> kernings;
};

// Throws std::runtime_error for what the format cannot hold: a repeated code point, a glyph
// without the font's variants, kerning of a code point without a glyph, a value out of range.
std::vector<std::uint8_t> WriteFont(const FontSource& font);

// The 4-bit rows of a bitmap, low nibble first.
std::vector<std::uint8_t> PackNibbles(const FontBitmap& bitmap);

}  // namespace tools
