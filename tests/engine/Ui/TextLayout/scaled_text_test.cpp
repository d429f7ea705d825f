// Text drawn smaller than its font on the OpenGL backend (offscreen Mesa), as a UI scaled down to
// a small window draws it: every one-texel stroke of a glyph still shows, whatever sub-pixel
// place the text lands at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Ui/TextLayout/DrawText.h"
#include "drawn_text_test.h"
#include "support/driver_environment.h"

namespace Ostrel {
namespace {

testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

// "E" as a bitmap font draws it: a stem two texels wide and three bars one texel high, on the
// rows 0, 5 and 10 counted from the bottom.
constexpr unsigned kWidth = 8;
constexpr unsigned kHeight = 11;
constexpr unsigned kBarRows[] = {0, 5, 10};

tools::FontSource BarredFont()
{
    tools::FontGlyphSource glyph;
    glyph.codePoint = 'E';
    glyph.bitmap.width = kWidth;
    glyph.bitmap.height = kHeight;
    glyph.bitmap.coverage.assign(kWidth * kHeight, 0);
    for (unsigned row = 0; row < kHeight; ++row)
        for (unsigned x = 0; x < kWidth; ++x) {
            const unsigned up = kHeight - 1 - row;
            const bool bar = std::find(std::begin(kBarRows), std::end(kBarRows), up) != std::end(kBarRows);
            glyph.bitmap.coverage[row * kWidth + x] = x < 2 || bar ? 15 : 0;
        }
    tools::FontSource font;
    font.ascent = int(kHeight);
    font.glyphs.push_back(glyph);
    return font;
}

class ScaledTextTest : public Testing::DrawnTextTest {
protected:
    void SetUp() override
    {
        DrawnTextTest::SetUp();
        OpenFont("barred.font", BarredFont());
    }

    // The brightest red of the pixels of column x whose rows overlap [y0, y1).
    int BrightestIn(int x, float y0, float y1) const
    {
        int brightest = 0;
        for (int y = int(std::floor(y0)); float(y) < y1; ++y)
            brightest = std::max(brightest, At(x, y)[0]);
        return brightest;
    }

    // The red of every pixel, in pixels' worth of white.
    float Ink() const
    {
        float ink = 0.0f;
        for (int y = -int(kSize / 2); y < int(kSize / 2); ++y)
            for (int x = -int(kSize / 2); x < int(kSize / 2); ++x)
                ink += float(At(x, y)[0]) / 255.0f;
        return ink;
    }
};

TEST_F(ScaledTextTest, EveryBarOfAGlyphShowsAtSmallScales)
{
    TextLayout layout;
    LayoutText("E", kNoLimit, kNoLimit, font, 0, -1, Format::kAlignLeft, TextLayout::kLeft | TextLayout::kBottom,
               layout);
    ASSERT_EQ(layout.GlyphCount(), 1u);
    for (const float scale : {0.725f, 0.6f, 0.5f})
        for (const float shift : {0.0f, 0.25f, 0.5f, 0.75f}) {
            target->Begin(0x000000);
            Xfm<2, float> placement;
            placement.Identity();
            placement.basis.m[0][0] = placement.basis.m[1][1] = scale;
            placement.t = {shift, shift};
            DrawText2D(placement, layout, std::uint32_t(-1), 0xFFFFFF, 255);
            target->Finish();
            // A column right of the stem, crossed by the bars only.
            const int column = int(std::floor(shift + 5.0f * scale));
            for (const unsigned bar : kBarRows) {
                const float bottom = shift + float(bar) * scale;
                // A pixel's worth either side: the text may move to the nearest whole pixel.
                EXPECT_GE(BrightestIn(column, bottom - 1.0f, bottom + scale + 1.0f), 51)
                    << "the bar on row " << bar << " at scale " << scale << ", shifted by " << shift;
            }
            // The stem's 22 texels and the bars' 18, each scale x scale of a pixel.
            EXPECT_NEAR(Ink(), 40.0f * scale * scale, 0.05f * 40.0f * scale * scale)
                << "at scale " << scale << ", shifted by " << shift;
        }
}

}  // namespace
}  // namespace Ostrel
