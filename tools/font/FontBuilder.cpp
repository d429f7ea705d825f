/*
 * Turns a FreeType face into the FontSource that WriteFont stores. BuildFontSource sets the pixel
 * size first, because the metrics, glyphs and kerning it then reads all depend on it. Each code
 * point is rendered, reduced to 16 coverage levels, dilated into an outline and copied as a
 * shadow. Kerning comes last, since it needs the full list of glyphs kept.
 */
#include "font/FontBuilder.h"

#include <algorithm>
#include <stdexcept>

namespace tools {

namespace {

// Converts FreeType's 26.6 fixed point to whole pixels, halves going up: 96 (1.5) gives 2 and -96
// (-1.5) gives -1.
int Round26(FT_Pos value)
{
    return int((value + 32) >> 6);
}

}  // namespace

std::vector<std::uint32_t> DefaultFontCodePoints()
{
    // The ranges must not overlap, as WriteFont refuses a repeated code point.
    std::vector<std::uint32_t> points;
    for (std::uint32_t c = 0x20; c < 0x7F; ++c)
        points.push_back(c);
    for (std::uint32_t c = 0xA0; c <= 0xFF; ++c)
        points.push_back(c);
    for (std::uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2026u})
        points.push_back(c);
    return points;
}

FontBitmap Dilate(const FontBitmap& glyph, unsigned radius)
{
    const int r = int(radius);
    FontBitmap out;
    out.width = glyph.width + 2 * radius;
    out.height = glyph.height + 2 * radius;
    out.coverage.assign(std::size_t(out.width) * out.height, 0);
    for (int y = 0; y < int(out.height); ++y)
        for (int x = 0; x < int(out.width); ++x) {
            // Output pixel (x, y) lies over glyph pixel (x - r, y - r), and At() gives 0 outside
            // the glyph, so the edges need no special case. The limit r * r + r rounds the disc
            // out by about half a pixel: radius 1 takes in the diagonals (2 <= 2), radius 2 leaves
            // out its corners (8 > 6).
            std::uint8_t most = 0;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx)
                    if (dx * dx + dy * dy <= r * r + r)
                        most = std::max(most, glyph.At(x - r + dx, y - r + dy));
            out.coverage[std::size_t(y) * out.width + x] = most;
        }
    return out;
}

FontSource BuildFontSource(const FontFace& face, const FontBuildOptions& options)
{
    FT_Face f = face.Get();
    // This changes the size on the caller's face itself, which keeps it after the return.
    if (FT_Set_Pixel_Sizes(f, 0, options.pixelSize) != 0)
        throw std::runtime_error("cannot set the pixel size " + std::to_string(options.pixelSize));
    FontSource font;
    font.ascent = Round26(f->size->metrics.ascender);
    font.descent = Round26(f->size->metrics.descender);
    // The descent is negative, so ascent minus descent is the full extent: 15 and -4 with a height
    // of 20 leave a gap of 1. A face whose lines are tighter than that gets 0.
    font.lineGap = std::max(0, Round26(f->size->metrics.height) - (font.ascent - font.descent));
    font.variantCount = 2;

    std::vector<FT_UInt> indices;
    for (const std::uint32_t codePoint : options.codePoints) {
        const FT_UInt index = FT_Get_Char_Index(f, codePoint);
        if (index == 0 && codePoint != 0x20)
            continue;
        if (FT_Load_Glyph(f, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0)
            throw std::runtime_error("cannot render code point " + std::to_string(codePoint));
        const FT_GlyphSlot slot = f->glyph;
        FontGlyphSource glyph;
        glyph.codePoint = codePoint;
        glyph.bitmap.width = slot->bitmap.width;
        glyph.bitmap.height = slot->bitmap.rows;
        glyph.bitmap.coverage.resize(std::size_t(glyph.bitmap.width) * glyph.bitmap.height);
        // FreeType's rows may be padded, so the source steps by pitch while the copy is packed by
        // width. Scaling rounds to nearest: 255 becomes 15, 128 becomes 8, and 8 becomes 0.
        for (unsigned y = 0; y < glyph.bitmap.height; ++y)
            for (unsigned x = 0; x < glyph.bitmap.width; ++x)
                glyph.bitmap.coverage[std::size_t(y) * glyph.bitmap.width + x] =
                    std::uint8_t((slot->bitmap.buffer[int(y) * slot->bitmap.pitch + int(x)] * 15 + 127) / 255);
        const int advance = Round26(slot->advance.x);
        // The pen moves by the width, so the rest of the advance goes either side of the bitmap.
        glyph.spaceBefore = slot->bitmap_left;
        // Before, width and after add up to the advance: 10 with a left bearing of 1 and a width
        // of 7 leaves 2. Either space is negative where the bitmap overhangs.
        glyph.spaceAfter = advance - slot->bitmap_left - int(glyph.bitmap.width);
        glyph.drop = int(glyph.bitmap.height) - slot->bitmap_top;

        const int r = int(options.outlineRadius);
        FontVariantSource outline;
        // A glyph without pixels keeps an empty outline, where Dilate would return a blank square
        // of twice the radius.
        outline.bitmap = glyph.bitmap.width != 0 ? Dilate(glyph.bitmap, options.outlineRadius) : FontBitmap{};
        outline.x = -r;
        outline.y = -r;
        FontVariantSource shadow = outline;
        shadow.x += options.shadowX;
        shadow.y += options.shadowY;
        glyph.variants = {std::move(outline), std::move(shadow)};
        font.glyphs.push_back(std::move(glyph));
        // Kept in step with font.glyphs, so that one position serves both lists in the kerning
        // loop.
        indices.push_back(index);
    }

    // Tries every ordered pair, as kerning of A before V differs from V before A; the work grows
    // with the square of the glyph count. Pairs that round to zero are not stored.
    if (FT_HAS_KERNING(f))
        for (std::size_t a = 0; a < indices.size(); ++a)
            for (std::size_t b = 0; b < indices.size(); ++b) {
                FT_Vector delta;
                if (FT_Get_Kerning(f, indices[a], indices[b], FT_KERNING_DEFAULT, &delta) != 0)
                    continue;
                if (const int adjustment = Round26(delta.x); adjustment != 0)
                    font.kernings.push_back({font.glyphs[a].codePoint, font.glyphs[b].codePoint, adjustment});
            }
    return font;
}

}  // namespace tools
