/*
 * Turns a font face into the engine's bitmap-font image by trying pixel sizes from the line height
 * downwards until one fits. For a size, TrySize renders the printable characters, grows a backdrop
 * from each that has pixels, packs both kinds into the texture and only then writes the tables.
 * Glyphs and backdrops share 256 indexes. An empty optional means that the size does not fit and a
 * smaller one is tried; an exception ends the search.
 */
#include "devfont/DevFontBuilder.h"

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>

#include "bytes/ByteWriter.h"

namespace tools {

namespace {

constexpr std::uint32_t kMagic = 0x704C53CD;

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;  // 0 to 15, rows from the top

    // Reads 0 outside the bitmap, which Backdrop relies on at the edges and the nibble writer on
    // past an odd width.
    std::uint8_t At(int x, int y) const
    {
        return x < 0 || y < 0 || x >= width || y >= height ? 0 : coverage[std::size_t(y) * width + x];
    }
};

struct Glyph {
    Bitmap bitmap;
    int left = 0;
    int top = 0;
    int advance = 0;
};

struct Placed {
    int x = 0;
    int y = 0;
};

Glyph Render(FT_Face face, char c)
{
    if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0)
        throw std::runtime_error(std::string("cannot render the character '") + c + "'");
    // FreeType renders into the face's one slot, which the next load overwrites, so the pixels are
    // copied out.
    const FT_GlyphSlot slot = face->glyph;
    Glyph glyph;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    // The advance is in 64ths of a pixel; adding 32 rounds to the nearest: 620 gives 652 >> 6 =
    // 10.
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    glyph.bitmap.width = static_cast<int>(slot->bitmap.width);
    glyph.bitmap.height = static_cast<int>(slot->bitmap.rows);
    glyph.bitmap.coverage.resize(std::size_t(glyph.bitmap.width) * glyph.bitmap.height);
    // Rows are stepped by FreeType's pitch, which can exceed the width. The shift keeps the upper
    // half of the 8-bit coverage, so 255 becomes 15 and 100 becomes 6.
    for (int y = 0; y < glyph.bitmap.height; ++y)
        for (int x = 0; x < glyph.bitmap.width; ++x)
            glyph.bitmap.coverage[std::size_t(y) * glyph.bitmap.width + x] =
                slot->bitmap.buffer[y * slot->bitmap.pitch + x] >> 4;
    return glyph;
}

// The glyph grown by one pixel all round, each pixel the largest coverage of its neighbours.
Bitmap Backdrop(const Bitmap& glyph)
{
    Bitmap out;
    out.width = glyph.width + 2;
    out.height = glyph.height + 2;
    out.coverage.resize(std::size_t(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // Output pixel (x, y) lies over glyph pixel (x - 1, y - 1), so a single pixel of 15
            // becomes a 3 x 3 block of 15.
            std::uint8_t most = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    most = std::max(most, glyph.At(x - 1 + dx, y - 1 + dy));
            out.coverage[std::size_t(y) * out.width + x] = most;
        }
    return out;
}

// Shelf packing with a pixel of space between rectangles; nothing when they do not fit.
std::optional<std::array<Placed, 256>> Pack(const std::array<const Bitmap*, 256>& bitmaps, int width, int height)
{
    std::array<int, 256> order;
    for (int i = 0; i < 256; ++i)
        order[i] = i;
    // Tallest first, so that a shelf wastes little height; equal heights keep index order, which
    // makes the layout repeatable.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int ha = bitmaps[a] ? bitmaps[a]->height : 0;
        const int hb = bitmaps[b] ? bitmaps[b]->height : 0;
        return ha > hb;
    });
    std::array<Placed, 256> placed = {};
    int x = 0, y = 0, shelf = 0;
    for (const int g : order) {
        const Bitmap* bitmap = bitmaps[g];
        if (bitmap == nullptr || bitmap->width == 0)
            continue;
        // With a texture 128 wide, a bitmap 10 wide at x = 120 does not fit and moves to x = 0;
        // below a shelf 14 high at y = 0 it lands at y = 15.
        if (x + bitmap->width > width) {
            x = 0;
            y += shelf + 1;
            shelf = 0;
        }
        if (bitmap->width > width || y + bitmap->height > height)
            return std::nullopt;
        placed[g] = {x, y};
        x += bitmap->width + 1;
        shelf = std::max(shelf, bitmap->height);
    }
    return placed;
}

std::int8_t Signed8(int value, const char* what)
{
    if (value < -128 || value > 127)
        throw std::runtime_error(std::string("a glyph's ") + what + " does not fit in a byte");
    return static_cast<std::int8_t>(value);
}

std::optional<std::vector<std::uint8_t>> TrySize(FT_Face face, const DevFontMetrics& metrics, unsigned pixelSize)
{
    if (FT_Set_Pixel_Sizes(face, 0, pixelSize) != 0)
        return std::nullopt;
    std::array<Glyph, 128> glyphs;
    std::array<Bitmap, 128> backdrops;
    // Points into the two arrays above, so those must neither move nor go before the image is
    // written.
    std::array<const Bitmap*, 256> bitmaps = {};
    for (int c = 32; c < 127; ++c) {
        glyphs[c] = Render(face, static_cast<char>(c));
        const Glyph& glyph = glyphs[c];
        if (glyph.bitmap.width == 0)
            continue;
        // Glyphs must stay within the line: the ascent above and the descent below the baseline.
        if (glyph.top > metrics.ascent || glyph.top - glyph.bitmap.height < metrics.descent)
            return std::nullopt;
        // Only the glyph was held to the line; its backdrop may reach one pixel beyond.
        backdrops[c] = Backdrop(glyph.bitmap);
        bitmaps[c] = &glyph.bitmap;
        bitmaps[c + 128] = &backdrops[c];
    }
    const auto placed = Pack(bitmaps, 1 << metrics.textureWidthLog2, 1 << metrics.textureHeightLog2);
    if (!placed)
        return std::nullopt;

    ByteWriter out;
    out.U32(kMagic);
    out.U32(0);
    // The three offsets are held open here and filled in when each table begins.
    const std::size_t characterTable = out.Reserve32();
    const std::size_t glyphTable = out.Reserve32();
    const std::size_t bitmapTable = out.Reserve32();
    out.U16(static_cast<std::uint16_t>(metrics.ascent));
    out.U16(static_cast<std::uint16_t>(metrics.descent));
    out.U16(static_cast<std::uint16_t>(metrics.gap));
    out.U8(static_cast<std::uint8_t>(metrics.textureWidthLog2));
    out.U8(static_cast<std::uint8_t>(metrics.textureHeightLog2));
    out.U32(0);

    // Layout advances by width + space after + the next character's space before, so the
    // pen movement of the font is split across the two.
    out.PatchHere32(characterTable);
    for (int c = 0; c < 128; ++c) {
        const Glyph& glyph = glyphs[c];
        const bool printable = c >= 32 && c < 127;
        out.U8(static_cast<std::uint8_t>(printable ? Signed8(glyph.left, "left bearing") : 0));
        // With left 1, width 8 and advance 10 the space after is 10 - 1 - 8 = 1.
        out.U8(static_cast<std::uint8_t>(printable ? Signed8(glyph.advance - glyph.left - glyph.bitmap.width, "advance")
                                                   : 0));
        out.U8(static_cast<std::uint8_t>(printable ? Signed8(glyph.bitmap.height - glyph.top, "drop") : 0));
        // The backdrop's x and y offset: it is one pixel larger than its glyph on every side.
        out.U8(static_cast<std::uint8_t>(-1));
        out.U8(static_cast<std::uint8_t>(-1));
    }

    out.PatchHere32(glyphTable);
    for (int g = 0; g < 256; ++g) {
        const Bitmap* bitmap = bitmaps[g];
        // An absent glyph still gets its four zeros, so that the index stays the place in the
        // table.
        const bool present = bitmap != nullptr && bitmap->width != 0;
        out.U16(static_cast<std::uint16_t>(present ? bitmap->width : 0));
        out.U16(static_cast<std::uint16_t>(present ? bitmap->height : 0));
        out.U16(static_cast<std::uint16_t>(present ? (*placed)[g].x : 0));
        out.U16(static_cast<std::uint16_t>(present ? (*placed)[g].y : 0));
    }

    out.PatchHere32(bitmapTable);
    std::array<std::size_t, 256> bitmapOffsets;
    for (std::size_t& at : bitmapOffsets)
        at = out.Reserve32();
    for (int g = 0; g < 256; ++g) {
        const Bitmap* bitmap = bitmaps[g];
        if (bitmap == nullptr || bitmap->width == 0)
            continue;
        out.PatchHere32(bitmapOffsets[g]);
        // Each row starts on a new byte: width 5 takes 3 bytes. Coverages 3 and 12 give 0xC3.
        for (int y = 0; y < bitmap->height; ++y)
            for (int x = 0; x < bitmap->width; x += 2)
                out.U8(static_cast<std::uint8_t>(bitmap->At(x, y) | bitmap->At(x + 1, y) << 4));
    }
    return out.Take();
}

}  // namespace

std::vector<std::uint8_t> BuildDevFont(const FontFace& face, const DevFontMetrics& metrics)
{
    // For an ascent of 24 and a descent of -7 the search starts at 31.
    for (unsigned size = static_cast<unsigned>(metrics.ascent - metrics.descent); size >= 4; --size) {
        if (auto image = TrySize(face.Get(), metrics, size))
            return std::move(*image);
    }
    throw std::runtime_error("no pixel size of \"" + face.Path() + "\" fits the font's line and texture");
}

}  // namespace tools
