// The developer-font builder: for each of the three fonts, the header carries the font's
// metrics, every printable character but space has a glyph and a backdrop one pixel larger all
// round, and no two glyph rectangles overlap in the texture.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "devfont/DevFontBuilder.h"

namespace tools {
namespace {

// Builds each font of kDevFonts in memory and reads the image back by byte offset, so that the
// stored layout itself is checked. Read copies a value out with memcpy, so the offset needs no
// alignment for the type; it checks no bounds, and the whole value must lie within the image. The
// glyph records become Rects, on which the size and overlap checks then run.
template <class T>
T Read(const std::vector<std::uint8_t>& image, std::size_t at)
{
    T value;
    std::memcpy(&value, image.data() + at, sizeof value);
    return value;
}

struct Rect {
    unsigned w, h, x, y;
};

TEST(DevFontTest, ImagesHoldEveryGlyphOnce)
{
    for (const DevFontMetrics& metrics : kDevFonts) {
        const auto image = BuildDevFont(FontFace(OSTREL_DEVFONT_TTF), metrics);
        EXPECT_EQ(Read<std::uint32_t>(image, 0), 0x704C53CDu);
        EXPECT_EQ(Read<std::int16_t>(image, 20), metrics.ascent);
        EXPECT_EQ(Read<std::int16_t>(image, 22), metrics.descent);
        EXPECT_EQ(Read<std::int16_t>(image, 24), metrics.gap);
        EXPECT_EQ(image[26], metrics.textureWidthLog2);
        EXPECT_EQ(image[27], metrics.textureHeightLog2);

        // The table has 8 bytes a glyph, four 16-bit values in the order of Rect: the record of
        // 'A' (65) starts 520 bytes in, and that of its backdrop (65 + 128 = 193) 1544 bytes in.
        const std::uint32_t glyphTable = Read<std::uint32_t>(image, 12);
        std::vector<Rect> rects(256);
        for (int g = 0; g < 256; ++g)
            rects[g] = {
                Read<std::uint16_t>(image, glyphTable + g * 8), Read<std::uint16_t>(image, glyphTable + g * 8 + 2),
                Read<std::uint16_t>(image, glyphTable + g * 8 + 4), Read<std::uint16_t>(image, glyphTable + g * 8 + 6)};
        for (int c = 0; c < 128; ++c) {
            const bool drawn = c > 32 && c < 127;
            EXPECT_EQ(rects[c].w != 0, drawn) << c;
            if (drawn) {
                EXPECT_EQ(rects[c + 128].w, rects[c].w + 2) << c;
                EXPECT_EQ(rects[c + 128].h, rects[c].h + 2) << c;
            }
        }
        for (int a = 0; a < 256; ++a) {
            if (rects[a].w == 0)
                continue;
            EXPECT_LE(rects[a].x + rects[a].w, 1u << metrics.textureWidthLog2);
            EXPECT_LE(rects[a].y + rects[a].h, 1u << metrics.textureHeightLog2);
            for (int b = a + 1; b < 256; ++b) {
                const Rect& p = rects[a];
                const Rect& q = rects[b];
                // Edges may touch: a rectangle at x 10 and 5 wide ends at 15, so one starting at x
                // 15 is apart from it. An empty q has no pixels to share.
                const bool apart =
                    q.w == 0 || p.x + p.w <= q.x || q.x + q.w <= p.x || p.y + p.h <= q.y || q.y + q.h <= p.y;
                EXPECT_TRUE(apart) << "glyphs " << a << " and " << b;
            }
        }
    }
}

}  // namespace
}  // namespace tools
