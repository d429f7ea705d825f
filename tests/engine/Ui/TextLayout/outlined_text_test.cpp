// Outlined text drawn through basic drawing on the OpenGL backend (offscreen Mesa), read back
// from a 64x64 render target: the glyphs land where the layout puts them and the outline shows
// around them, behind the glyphs.

#include <gtest/gtest.h>

#include "Ui/TextLayout/DrawText.h"
#include "drawn_text_test.h"
#include "support/driver_environment.h"

namespace Ostrel {
namespace {

testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

class OutlinedTextTest : public Testing::DrawnTextTest {
protected:
    void SetUp() override
    {
        DrawnTextTest::SetUp();
        OpenFont("blocks.font", Testing::BlockFont(6));
    }

    // A frame into the target cleared to blue, one unit per pixel, origin at the centre.
    void Begin() { target->Begin(0x0000FF); }
};

TEST_F(OutlinedTextTest, GlyphsSitWhereTheLayoutSaysOverTheirOutline)
{
    TextLayout layout;
    LayoutText("XX", kNoLimit, kNoLimit, font, 0, -1, Format::kAlignLeft, TextLayout::kLeft | TextLayout::kBottom,
               layout);
    ASSERT_EQ(layout.GlyphCount(), 2u);
    // Glyphs 6 x 8 at (0, 2) and (6, 2); their outlines 10 x 12 start 2 further left and down.
    EXPECT_EQ(layout.Glyph(1).x, 6);
    EXPECT_EQ(layout.Glyph(0).y, 2);

    Begin();
    Xfm<2, float> placement;
    placement.Identity();
    placement.t = {-10.0f, -10.0f};
    DrawTextOutlined2D(placement, layout, std::uint32_t(-1), 0, -1, 0xFFFFFF, 0xFF0000, 0x00FF00, 255);
    target->Finish();

    const std::array<int, 3> white = {255, 255, 255}, red = {255, 0, 0}, blue = {0, 0, 255};
    EXPECT_EQ(At(-10, -8), white) << "first glyph's lower-left pixel";
    EXPECT_EQ(At(-7, -4), white);
    EXPECT_EQ(At(1, -1), white) << "second glyph's upper-right pixel";
    EXPECT_EQ(At(-12, -4), red) << "outline left of the text";
    EXPECT_EQ(At(-7, 1), red) << "outline above the text";
    EXPECT_EQ(At(3, -4), red) << "outline right of the text";
    EXPECT_EQ(At(-13, -4), blue);
    EXPECT_EQ(At(4, -4), blue);
    EXPECT_EQ(At(-7, 3), blue);
}

TEST_F(OutlinedTextTest, AlphaZeroRecordsNothing)
{
    TextLayout layout;
    LayoutText("XX", kNoLimit, kNoLimit, font, 0, -1, Format::kAlignLeft, 0, layout);
    Begin();
    const std::size_t before = context->GetDisplayList().CommandCount();
    Xfm<2, float> placement;
    DrawText2D(placement.Identity(), layout, std::uint32_t(-1), 0xFFFFFF, 0);
    EXPECT_EQ(context->GetDisplayList().CommandCount(), before);
    DrawText2D(placement, layout, 1, 0xFFFFFF, 255);
    EXPECT_EQ(context->GetDisplayList().CommandCount(), before + 1) << "the glyph limit counts";
    context->Submit();
}

}  // namespace
}  // namespace Ostrel
