/*
 * Lays out one line of text with a freshly built font and keeps it as a grid of coverage values.
 * The constructor works in two passes: it first places the letters along a pen to learn the size
 * of the box, then copies their bitmaps into a grid of that size. Cover reads one cell of the
 * grid, and Outline takes the strongest of many Cover readings, so neither needs the font again.
 */
#include "support/DemoLettering.h"

#include <algorithm>
#include <cmath>

#include "font/FontBuilder.h"

Lettering::Lettering(const std::string& text, unsigned pixelSize)
{
    tools::FontBuildOptions options;
    options.pixelSize = pixelSize;
    // Repeated letters are dropped by sorting first, as unique only removes neighbours: "hall"
    // asks for a, h and l.
    options.codePoints.assign(text.begin(), text.end());
    std::sort(options.codePoints.begin(), options.codePoints.end());
    options.codePoints.erase(std::unique(options.codePoints.begin(), options.codePoints.end()),
                             options.codePoints.end());
    const tools::FontSource font = tools::BuildFontSource(tools::FontFace(OSTREL_DEMO_FONT_TTF), options);
    const auto glyph_of = [&](char letter) -> const tools::FontGlyphSource& {
        return *std::find_if(font.glyphs.begin(), font.glyphs.end(),
                             [&](const tools::FontGlyphSource& g) { return g.codePoint == std::uint32_t(letter); });
    };
    const auto kerning = [&](char left, char right) {
        for (const tools::FontKerningSource& k : font.kernings)
            if (k.left == std::uint32_t(left) && k.right == std::uint32_t(right))
                return k.adjustment;
        return 0;
    };
    // Each letter's left edge and top row against a pen on the baseline at the ascent.
    struct Placed {
        // Points into the local font, so placements are only good inside the constructor.
        const tools::FontGlyphSource* glyph;
        int x, y;
    };
    std::vector<Placed> placed;
    int pen = 0;
    int top = font.ascent, bottom = font.ascent;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const tools::FontGlyphSource& glyph = glyph_of(text[i]);
        // The drop is how far the bitmap reaches below the baseline: ascent 20, height 15 and drop
        // 3 give top row 8, and the bitmap ends at row 23.
        const int y = font.ascent - (int(glyph.bitmap.height) - glyph.drop);
        placed.push_back({&glyph, pen + glyph.spaceBefore, y});
        // Letters without a bitmap move the pen but must not stretch the box.
        if (glyph.bitmap.height > 0) {
            top = std::min(top, y);
            bottom = std::max(bottom, y + int(glyph.bitmap.height));
        }
        pen += glyph.spaceBefore + int(glyph.bitmap.width) + glyph.spaceAfter;
        if (i + 1 < text.size())
            pen += kerning(text[i], text[i + 1]);
    }
    // At least one pixel each way, so empty text still makes a valid, clear grid.
    m_width = unsigned(std::max(pen, 1));
    m_height = unsigned(std::max(bottom - top, 1));
    m_cover.assign(std::size_t(m_width) * m_height, 0.0f);
    for (const Placed& letter : placed) {
        const tools::FontBitmap& bitmap = letter.glyph->bitmap;
        for (unsigned row = 0; row < bitmap.height; ++row)
            for (unsigned column = 0; column < bitmap.width; ++column) {
                const int x = letter.x + int(column), y = letter.y - top + int(row);
                // Parts of a letter that stick out left of the start or past the final pen
                // position are cut off.
                if (x >= 0 && x < int(m_width) && y >= 0 && y < int(m_height)) {
                    float& cover = m_cover[std::size_t(y) * m_width + x];
                    // Bitmap levels run to 15. Taking the larger value keeps overlapping letters
                    // from exceeding full coverage.
                    cover = std::max(cover, bitmap.At(int(column), int(row)) / 15.0f);
                }
            }
    }
}

float Lettering::Cover(float x, float y) const
{
    // Floor, not a plain cast, which would turn -0.5 into column 0 and smear the edge outwards.
    const int column = int(std::floor(x)), row = int(std::floor(y));
    if (column < 0 || row < 0 || column >= int(m_width) || row >= int(m_height))
        return 0.0f;
    return m_cover[std::size_t(row) * m_width + column];
}

float Lettering::Outline(float x, float y, float radius) const
{
    float cover = 0.0f;
    const int reach = int(std::ceil(radius));
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (float(dx * dx + dy * dy) <= radius * radius)
                cover = std::max(cover, Cover(x + float(dx), y + float(dy)));
    return cover;
}
