// Glyph textures on the recording Direct3D backend: the expansion of 4-bit coverage and its
// reduction to smaller scales, the texture sizes, one shared texture per glyph and one kept
// reduction, and two threads getting, reducing and releasing the same glyph while the cache
// builds and destroys it.

#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <thread>

#include "Gx/Context/GlobalContext.h"
#include "Ui/GlyphTexture/GlyphTexture.h"
#include "Win/Os/Exception.h"
#include "d3d11/recording.h"
#include "engine/Ui/Support/ui_fixtures.h"

namespace Ostrel {
namespace {

// Follows glyph coverage on its way into textures. The first tests call the plain functions that
// expand packed 4-bit coverage to RGBA, choose texture sides and shrink a bitmap, and need no
// device. The rest use a fixture that installs a recording backend, makes the default context on
// it and loads a block font. There GlyphTexture::Get returns one shared texture per glyph and
// variant, and Reduced makes a smaller one from it that the texture keeps for its latest scale.
// References must be gone before the fixture tears down, because it checks that no texture or
// shard page is left.
TEST(GlyphBitmapTest, EachNibbleBecomesWhiteWithItsAlpha)
{
    // Three pixels a row, low nibble first: 0, 15, 1 | 14, 7, (pad).
    const std::uint8_t bitmap[] = {0xF0, 0x01, 0x7E, 0x00};
    const std::vector<std::uint8_t> texels = ExpandGlyphBitmap(bitmap, 3, 2, 8, 8);
    ASSERT_EQ(texels.size(), 8u * 8u * 4u);
    // Rows are 8 texels of four bytes each, with alpha as the last byte.
    const auto alpha = [&](int x, int y) { return texels[(y * 8 + x) * 4 + 3]; };
    // Alpha is the nibble times 17, so 15 becomes 255, 14 becomes 238 and 1 becomes 17. A row of
    // three pixels takes two bytes; the spare nibble gives the fourth column.
    const int expected[2][4] = {{0, 255, 17, 0}, {238, 119, 0, 0}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            // The padding texel is white with alpha 0, as it comes from the bitmap's bytes; texels
            // beyond those bytes are zero in colour too.
            EXPECT_EQ(alpha(x, y), expected[y][x]) << x << ", " << y;
            EXPECT_EQ(texels[(y * 8 + x) * 4], 255);
        }
    for (int x = 4; x < 8; ++x)
        EXPECT_EQ(texels[x * 4], 0) << "beyond the bitmap's bytes";
    EXPECT_EQ(texels[(2 * 8) * 4], 0) << "below the bitmap";
}

TEST(GlyphBitmapTest, TexturesAreLargerThanTheirGlyphAndAtLeastEight)
{
    // The side is the smallest power of two greater than the glyph's, and at least 8. A glyph of 8
    // therefore gets 16, which leaves at least one free texel.
    const unsigned sides[][2] = {{0, 8}, {1, 8}, {7, 8}, {8, 16}, {15, 16}, {16, 32}, {100, 128}};
    for (const auto& side : sides)
        EXPECT_EQ(1u << GlyphTextureSideLog2(side[0]), side[1]) << side[0];
}

TEST(GlyphBitmapTest, AReductionKeepsTheInkOfEveryTexelOnWholePixels)
{
    struct Case {
        unsigned width, height;
        std::int32_t x, y;
        float scale;
        ReducedGlyphBitmap expected;  // without its alpha
    };
    // The scaled rectangle grows outwards to whole pixels. Scaled by 0.5, 12 x 12 from -1 covers
    // -0.5 to 5.5, so it takes pixels -1 to 6, seven a side. The single row at y 3, scaled by 0.3,
    // covers 0.9 to 1.2 and so touches two rows.
    const Case cases[] = {
        {10, 10, 0, 0, 0.5f, {0, 0, 5, 5, {}}},
        {10, 11, 0, 0, 0.725f, {0, 0, 8, 8, {}}},
        {12, 12, -1, -1, 0.5f, {-1, -1, 7, 7, {}}},
        // One row, as thin as the bars that point sampling lost.
        {8, 1, 0, 3, 0.3f, {0, 0, 3, 2, {}}},
        {1, 1, 5, 5, 0.178f, {0, 0, 2, 2, {}}},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> solid(FontBitmapBytes(c.width, c.height), 0xFF);
        const ReducedGlyphBitmap reduced = ReduceGlyphBitmap(solid.data(), c.width, c.height, c.x, c.y, c.scale);
        EXPECT_EQ(reduced.x, c.expected.x) << c.width << "x" << c.height << " at " << c.scale;
        EXPECT_EQ(reduced.y, c.expected.y) << c.width << "x" << c.height << " at " << c.scale;
        EXPECT_EQ(reduced.width, c.expected.width) << c.width << "x" << c.height << " at " << c.scale;
        EXPECT_EQ(reduced.height, c.expected.height) << c.width << "x" << c.height << " at " << c.scale;
        ASSERT_EQ(reduced.alpha.size(), std::size_t(reduced.width) * reduced.height);
        // Full alpha counts as one pixel of ink. Solid input must keep its scaled area: the 8 x 1
        // bar at 0.3 leaves 8 * 0.09 = 0.72 pixels of ink, however many pixels it is spread over.
        const double ink = std::accumulate(reduced.alpha.begin(), reduced.alpha.end(), 0.0) / 255.0;
        const double area = double(c.width) * c.height * c.scale * c.scale;
        // Each pixel rounds its alpha by at most half a step.
        EXPECT_NEAR(ink, area, double(reduced.alpha.size()) * 0.5 / 255.0) << c.width << "x" << c.height;
    }
    const std::vector<std::uint8_t> solid(FontBitmapBytes(10, 11), 0xFF);
    // 10 x 11 at 0.725 covers 7.25 x 7.975 pixels. The last column holds 0.25 * 255, rounded to
    // 64, and the top row 0.975 * 255, rounded to 249. Rows are stored from the top, so row 0 is
    // the one cut short.
    const ReducedGlyphBitmap reduced = ReduceGlyphBitmap(solid.data(), 10, 11, 0, 0, 0.725f);
    EXPECT_EQ(reduced.alpha[8 * 3 + 1], 255) << "a pixel the bitmap covers";
    EXPECT_EQ(reduced.alpha[8 * 3 + 7], 64) << "the last column holds a quarter of a pixel";
    EXPECT_EQ(reduced.alpha[0 * 8 + 1], 249) << "the top row 0.975 of one";
    EXPECT_TRUE(ReduceGlyphBitmap(nullptr, 0, 0, 0, 0, 0.5f).alpha.empty()) << "no bitmap, no pixels";
}

class GlyphTextureTest : public testing::Test {
protected:
    // The backend must be in place before the context is made on it. The space is widened to 8 x 8
    // with no coverage, so that a blank glyph with a size is tested as well as glyph 0, which has
    // none.
    void SetUp() override
    {
        platform::d3d11::InstallBackend(std::make_shared<platform::d3d11::Recorder>());
        context = Gx::GlobalContext::MakeRefDefault();
        tools::FontSource source = Testing::BlockFont(7);
        source.glyphs[0].bitmap.width = 8;  // the space
        source.glyphs[0].bitmap.coverage.assign(64, 0);
        folder.Write("blocks.font", tools::WriteFont(source));
        font = Font::CreateByName("blocks.font");
    }
    // Undoes SetUp in reverse. The counts are read while the context still exists, so a texture
    // that outlived its test shows up here, before the device goes.
    void TearDown() override
    {
        font.Reset();
        EXPECT_EQ(GlyphTexture::LiveCount(), 0u);
        EXPECT_EQ(GetTextureShardPageCount(), 0u);
        context.reset();
        platform::d3d11::InstallBackend(nullptr);
    }

    Testing::DataFolder folder;
    std::shared_ptr<Gx::GlobalContext> context;
    Reference<Font> font;
};

TEST_F(GlyphTextureTest, SizesAndCornersFollowTheBitmap)
{
    struct Case {
        std::uint32_t index;
        int variant;
        unsigned width, height;
        float x0, y0;
    };
    const std::uint32_t a = font->FindGlyph('a', 0), space = font->FindGlyph(' ', 0);
    // Glyph a is 7 x 8, so its sides become 8 and 16. Its variant 0 is the 11 x 12 outline, two
    // pixels larger on each side, which starts at (-2, -2) and takes 16 x 16. Glyph 0 still gets
    // the smallest texture.
    const Case cases[] = {
        {0, -1, 8, 8, 0, 0},    {a, -1, 8, 16, 0, 0}, {space, -1, 16, 16, 0, 0},
        {a, 0, 16, 16, -2, -2}, {0, 0, 8, 8, 0, 0},
    };
    for (const Case& c : cases) {
        const Reference<GlyphTexture> texture = GlyphTexture::Get(*font, c.index, c.variant);
        EXPECT_EQ(texture->Shard().GetWidth(), c.width) << c.index << " " << c.variant;
        EXPECT_EQ(texture->Shard().GetHeight(), c.height) << c.index << " " << c.variant;
        // Corner 0 is the lower left and corner 3 the upper right, so they differ by the glyph's
        // own size, not by that of the larger texture.
        const GlyphTexture::Corner* corners = texture->Corners();
        EXPECT_EQ(corners[0].x, c.x0);
        EXPECT_EQ(corners[0].y, c.y0);
        EXPECT_EQ(corners[3].x, c.x0 + float(texture->Width()));
        EXPECT_EQ(corners[3].y, c.y0 + float(texture->Height()));
        // The first row is at the top: the upper corners take the shard's smallest v.
        EXPECT_EQ(corners[1].v, texture->Shard().MapV(0));
        EXPECT_LE(corners[1].v, corners[0].v);
    }
}

TEST_F(GlyphTextureTest, OneSharedTexturePerGlyphAndVariant)
{
    const std::uint32_t a = font->FindGlyph('a', 0), b = font->FindGlyph('b', 0);
    Reference<GlyphTexture> first = GlyphTexture::Get(*font, a, -1);
    const Reference<GlyphTexture> again = GlyphTexture::Get(*font, a, -1);
    const Reference<GlyphTexture> outline = GlyphTexture::Get(*font, a, 0);
    const Reference<GlyphTexture> other = GlyphTexture::Get(*font, b, -1);
    EXPECT_EQ(first.Get(), again.Get());
    EXPECT_NE(first.Get(), outline.Get());
    EXPECT_NE(first.Get(), other.Get());
    // Four references but three textures: first and again share one, and the outline counts
    // separately because the variant is part of the key.
    EXPECT_EQ(GlyphTexture::LiveCount(), 3u);
    EXPECT_EQ(first->FontNameHash(), font->File().NameHash());
    // The texture stays alive through again, so the count does not change.
    first.Reset();
    EXPECT_EQ(GlyphTexture::LiveCount(), 3u);
}

TEST_F(GlyphTextureTest, AReductionSitsOnThePixelGridOfItsGlyphAndIsKeptForItsScale)
{
    const std::uint32_t a = font->FindGlyph('a', 0);
    const Reference<GlyphTexture> glyph = GlyphTexture::Get(*font, a, -1);
    const Reference<GlyphTexture> outline = GlyphTexture::Get(*font, a, 0);
    const Reference<GlyphTexture> half = glyph->Reduced(0.5f);
    EXPECT_EQ(half->Scale(), 0.5f);
    EXPECT_EQ(glyph->Scale(), 1.0f);
    // The 7 x 8 glyph covers 3.5 x 4 pixels; its 11 x 12 outline, from (-2, -2), 5.5 x 6 from (-1, -1).
    EXPECT_EQ(half->Corners()[0].x, 0.0f);
    EXPECT_EQ(half->Corners()[3].x, 4.0f);
    EXPECT_EQ(half->Corners()[3].y, 4.0f);
    const Reference<GlyphTexture> outlineHalf = outline->Reduced(0.5f);
    EXPECT_EQ(outlineHalf->Corners()[0].x, -1.0f);
    EXPECT_EQ(outlineHalf->Corners()[0].y, -1.0f);
    // The reduced outline spans -1 to 4.5 across and -1 to 5 up; growing to whole pixels moves
    // only the right edge, to 5.
    EXPECT_EQ(outlineHalf->Corners()[3].x, 5.0f);
    EXPECT_EQ(outlineHalf->Corners()[3].y, 5.0f);
    EXPECT_EQ(half->Variant(), -1);
    EXPECT_EQ(outlineHalf->Variant(), 0);

    EXPECT_EQ(glyph->Reduced(0.5f).Get(), half.Get()) << "kept for the same scale";
    // Another scale replaces the kept reduction. The old one survives through half, so the two
    // addresses can be compared.
    EXPECT_NE(glyph->Reduced(0.25f).Get(), half.Get());
    EXPECT_EQ(GlyphTexture::LiveCount(), 2u) << "reductions are not in the cache";
    // A reduction cannot be reduced again, and a scale must lie between 0 and 1, with both ends
    // refused.
    EXPECT_THROW(half->Reduced(0.5f), Exception);
    EXPECT_THROW(glyph->Reduced(1.0f), Exception);
    EXPECT_THROW(glyph->Reduced(0.0f), Exception);
}

TEST_F(GlyphTextureTest, TwoThreadsGetReduceAndReleaseTheSameGlyph)
{
    const std::uint32_t a = font->FindGlyph('a', 0);
    // Both threads may set this, so it is atomic; it is checked after both have been joined.
    std::atomic<bool> wrong{false};
    const auto work = [&] {
        for (int i = 0; i < 300; ++i) {
            // i % 2 - 1 alternates between variants -1 and 0. The reference ends with each pass,
            // so one thread may release the last one and destroy the texture just as the other
            // asks for it.
            const Reference<GlyphTexture> texture = GlyphTexture::Get(*font, a, i % 2 - 1);
            // Its count is not read here: the other thread changes it at the same time.
            if (texture->GlyphIndex() != a || texture->Variant() != i % 2 - 1)
                wrong = true;
            // Each thread swaps the kept reduction for one of its own scale.
            const float scale = i % 3 == 0 ? 0.5f : 0.25f;
            if (texture->Reduced(scale)->Scale() != scale)
                wrong = true;
        }
    };
    std::thread one(work), two(work);
    one.join();
    two.join();
    EXPECT_FALSE(wrong);
    EXPECT_EQ(GlyphTexture::LiveCount(), 0u);
}

}  // namespace
}  // namespace Ostrel
