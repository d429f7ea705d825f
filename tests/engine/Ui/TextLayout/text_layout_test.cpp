// Laying text out in block fonts whose glyphs are 10 pixels wide: line breaking, markup, the
// character limit, line alignment, box alignment and glyph positions.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Ui/TextLayout/Format.h"
#include "Ui/TextLayout/TextLayout.h"
#include "Win/Os/Exception.h"
#include "engine/Ui/Support/ui_fixtures.h"

namespace Ostrel {
namespace {

class TextLayoutTest : public testing::Test {
protected:
    void SetUp() override
    {
        tools::FontSource regular = Testing::BlockFont(10, {0x3002, 0x3042});
        regular.kernings = {{'A', 'V', -3}};
        folder.Write("regular.font", tools::WriteFont(regular));
        folder.Write("bold.font", tools::WriteFont(Testing::BlockFont(12)));
        folder.Write("slot1.font", tools::WriteFont(Testing::BlockFont(8)));
        this->regular = Font::CreateByName("regular.font");
        bold = Font::CreateByName("bold.font");
        slot1 = Font::CreateByName("slot1.font");
        names = {{this->regular.Get(), 'r'}, {bold.Get(), 'b'}, {slot1.Get(), 's'}};
        fonts.SetSlot(0, this->regular, bold, nullptr, nullptr, '?', 0x41);
        fonts.SetSlot(1, slot1, nullptr, nullptr, nullptr, '?', 0x142);
    }
    void TearDown() override
    {
        fonts = FontSet();
        regular.Reset();
        bold.Reset();
        slot1.Reset();
        EXPECT_EQ(Font::LiveCount(), 0u);
    }

    // Each glyph as its code point (ASCII only), lines separated by '|'.
    static std::string Lines(const TextLayout& layout)
    {
        std::string out;
        std::int32_t line = 0;
        for (std::size_t i = 0; i < layout.GlyphCount(); ++i) {
            const TextLayoutGlyph& glyph = layout.Glyph(i);
            for (; line < glyph.line; ++line)
                out += '|';
            const std::uint32_t c = glyph.font->Glyph(glyph.index).codePoint;
            out += c < 0x80 ? char(c) : '#';
        }
        for (; line + 1 < layout.LineCount(); ++line)
            out += '|';
        return out;
    }

    // Each glyph as its font's letter and its character.
    std::string Faces(const TextLayout& layout) const
    {
        std::string out;
        for (std::size_t i = 0; i < layout.GlyphCount(); ++i) {
            const TextLayoutGlyph& glyph = layout.Glyph(i);
            out += names.at(glyph.font.Get());
            out += char(glyph.font->Glyph(glyph.index).codePoint);
        }
        return out;
    }

    Testing::DataFolder folder;
    Reference<Font> regular, bold, slot1;
    std::map<const Font*, char> names;
    FontSet fonts;
};

constexpr std::uint32_t kTopLeft = TextLayout::kLeft | TextLayout::kTop;

TEST_F(TextLayoutTest, LinesBreakWhereTheyMay)
{
    struct Case {
        const char* text;
        std::int32_t width;
        const char* lines;
        int lineCount;
    };
    const Case cases[] = {
        {"a-b", 25, "a-|b", 2},           // after a hyphen
        {"a b", 15, "a|b", 2},            // before a space, which is dropped
        {"a  b", 15, "a|b", 2},           // every space at the break is dropped
        {"a \xC2\xA0z", 15, "a|z", 2},    // no-break spaces too
        {"abcdef", 25, "abcdef", 1},      // a word wider than the line overflows
        {"ab cdef", 25, "ab|cdef", 2},    // and goes to a line of its own
        {"x\r\ny", -1, "x|y", 2},         // CR LF is one break
        {"x\ry", -1, "x|y", 2},           // CR alone
        {"x\n\ny", -1, "x||y", 3},        // LF LF: an empty line between
        {"x\n", -1, "x", 1},              // a last LF opens no line
        {"a !", 25, "a !", 1},            // '!' may not start a line
        {"a\xE3\x80\x82", 15, "a#", 1},   // nor may U+3002
        {"a\xE3\x81\x82", 15, "a|#", 2},  // before U+3042
        {"\xE3\x81\x82z", 15, "#|z", 2},  // and after it
        {"a b c d", 35, "a b|c d", 2},    // the latest break point wins
        {"", 100, "", 0},
    };
    for (const Case& c : cases) {
        TextLayout layout;
        LayoutText(c.text, kNoLimit, kNoLimit, regular, 0, c.width, Format::kAlignLeft, kTopLeft, layout);
        EXPECT_EQ(Lines(layout), c.lines) << c.text;
        EXPECT_EQ(layout.LineCount(), c.lineCount) << c.text;
    }
}

TEST_F(TextLayoutTest, MarkupChoosesFacesAndSlots)
{
    FontSet regularOnly;
    regularOnly.SetSlot(0, regular, nullptr, nullptr, nullptr, '?', 0);
    struct Case {
        const FontSet* set;
        const char* text;
        std::size_t limit;
        const char* faces;
    };
    const Case cases[] = {
        {&fonts, "<b>A</b>B", kNoLimit, "bArB"},
        {&regularOnly, "<b>A</b>B", kNoLimit, "rArB"},        // no bold font: the regular one
        {&fonts, "<i>A</i><bi>B</bi>C", kNoLimit, "rArBrC"},  // no italic fonts either
        {&fonts, "<bi>A</i>B</b>C", kNoLimit, "rAbBrC"},      // bold stays on until its own end
        {&fonts, "<1>A<0>B", kNoLimit, "sArB"},
        {&fonts, "<1><b>A", kNoLimit, "sA"},  // slot 1 has no bold font
        {&fonts, "<x>A", kNoLimit, "rA"},     // unknown tags are dropped
        {&fonts, "<bold>A", kNoLimit, "rA"},
        {&fonts, "<>A", kNoLimit, "rA"},
        {&fonts, "A<b", kNoLimit, "rA"},  // an unclosed '<' swallows the rest
        {&fonts, "A<b C D", kNoLimit, "rA"},
        {&fonts, "<b>Hello", 5, "bHbe"},  // the tag's three characters count
        {&fonts, "<b>Hello", 2, ""},
        {&fonts, "AB>C", kNoLimit, "rArBr>rC"},
    };
    for (const Case& c : cases) {
        TextLayout layout;
        LayoutMarkupText(c.text, kNoLimit, c.limit, *c.set, -1, Format::kAlignLeft, kTopLeft, layout);
        EXPECT_EQ(Faces(layout), c.faces) << c.text;
    }
    TextLayout styled;
    LayoutMarkupText("A<1>B", kNoLimit, kNoLimit, fonts, -1, Format::kAlignLeft, kTopLeft, styled);
    ASSERT_EQ(styled.GlyphCount(), 2u);
    EXPECT_EQ(styled.Glyph(0).style, 0x41);
    EXPECT_EQ(styled.Glyph(1).style, 0x42);
}

TEST_F(TextLayoutTest, MarkupStopsAtItsByteLength)
{
    // The run's character is cut off by the length: it ends the text, nothing past it is read.
    const char text[] = {'a', '\xC3', '\xA9'};
    TextLayout layout;
    LayoutMarkupText(text, 2, kNoLimit, fonts, -1, Format::kAlignLeft, kTopLeft, layout);
    EXPECT_EQ(Lines(layout), "a");
}

TEST_F(TextLayoutTest, MarkupShowsASequenceCutShortByATagOrTheEnd)
{
    // The slot's default glyph is '?'; the text goes on after the cut sequence.
    struct Case {
        const char* text;
        std::size_t limit;
        const char* lines;
    };
    const Case cases[] = {
        {"a\xC3<b>b", kNoLimit, "a?b"},
        {"a\xE3\x81<1>b", kNoLimit, "a?b"},
        {"\xE3\x81\x82\xE3", kNoLimit, "#?"},
        {"a\xF0\x9F\x98", kNoLimit, "a?"},
        {"a\xC3<b>b", 2, "a?"},  // the cut sequence is one character of the allowance
    };
    for (const Case& c : cases) {
        TextLayout layout;
        LayoutMarkupText(c.text, kNoLimit, c.limit, fonts, -1, Format::kAlignLeft, kTopLeft, layout);
        EXPECT_EQ(Lines(layout), c.lines) << c.text;
    }
}

TEST_F(TextLayoutTest, LimitsAndBadUtf8)
{
    TextLayout limited;
    LayoutText("abcdef", kNoLimit, 3, regular, 0, -1, Format::kAlignLeft, kTopLeft, limited);
    EXPECT_EQ(Lines(limited), "abc");
    TextLayout cut;
    LayoutText("a\xE3\x81\x82", 3, kNoLimit, regular, 0, -1, Format::kAlignLeft, kTopLeft, cut);
    EXPECT_EQ(Lines(cut), "a");

    const Reference<Format> format = Format::Create();
    try {
        format->AppendText(regular, 0,
                           "ab\xFF"
                           "c",
                           kNoLimit, kNoLimit, 0);
        ADD_FAILURE() << "malformed UTF-8 was accepted";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), "Utf8 decoding error");
    }
    EXPECT_EQ(format->Count(), 2u);

    TextLayout missing;
    LayoutText("a\xE2\x82\xAC", kNoLimit, kNoLimit, regular, regular->FindGlyph('?', 0), -1, Format::kAlignLeft,
               kTopLeft, missing);
    EXPECT_EQ(Lines(missing), "a?");
}

TEST_F(TextLayoutTest, LineAlignmentWithinTheWidth)
{
    struct Case {
        std::int32_t width;
        int alignment;
        std::int32_t firstX;
    };
    const Case cases[] = {{100, Format::kAlignLeft, 0},    {100, Format::kAlignRight, 60},
                          {100, Format::kAlignCentre, 30}, {45, Format::kAlignCentre, 2},
                          {39, Format::kAlignCentre, -1},  {39, Format::kAlignRight, -1}};
    for (const Case& c : cases) {
        const Reference<Format> format = Format::Create();
        format->AppendText(regular, 0, "abcd", kNoLimit, kNoLimit, 0);
        TextLine line;
        format->TakeLine(c.width, c.alignment, line);
        ASSERT_EQ(line.glyphs.size(), 4u);
        EXPECT_EQ(line.width, 40);
        EXPECT_EQ(line.glyphs[0].x, c.firstX) << c.width << " " << c.alignment;
        EXPECT_EQ(line.glyphs[3].x, c.firstX + 30);
    }
}

TEST_F(TextLayoutTest, KerningAppliesWithinOneFont)
{
    TextLayout same;
    LayoutText("AVA", kNoLimit, kNoLimit, regular, 0, -1, Format::kAlignLeft, kTopLeft, same);
    ASSERT_EQ(same.GlyphCount(), 3u);
    EXPECT_EQ(same.Glyph(1).x, 7);
    EXPECT_EQ(same.Glyph(2).x, 17);
    TextLayout mixed;
    LayoutMarkupText("<b>A</b>V", kNoLimit, kNoLimit, fonts, -1, Format::kAlignLeft, kTopLeft, mixed);
    ASSERT_EQ(mixed.GlyphCount(), 2u);
    EXPECT_EQ(mixed.Glyph(1).x, 12);
}

TEST_F(TextLayoutTest, BoxFlagsPutAnAnchorAtTheOrigin)
{
    // One line "ab": glyphs 20 wide, ascent 8, descent -2; the line box is x 0 to 20, y -10 to 0
    // and the first glyph sits at (0, -8) before alignment.
    struct Case {
        std::uint32_t flags;
        std::int32_t x, y;
    };
    const Case cases[] = {
        {TextLayout::kLeft | TextLayout::kTop, 0, -8},
        {TextLayout::kRight | TextLayout::kBottom, -20, 2},
        {TextLayout::kLeft | TextLayout::kBottom, 0, 2},
        {TextLayout::kRight | TextLayout::kTop, -20, -8},
        {0, -10, -3},
        {3 | 12, -10, -3},
    };
    for (const Case& c : cases) {
        TextLayout layout;
        LayoutText("ab", kNoLimit, kNoLimit, regular, 0, -1, Format::kAlignLeft, c.flags, layout);
        ASSERT_EQ(layout.GlyphCount(), 2u);
        EXPECT_EQ(layout.Glyph(0).x, c.x) << c.flags;
        EXPECT_EQ(layout.Glyph(0).y, c.y) << c.flags;
    }
}

TEST_F(TextLayoutTest, LinesStackDownwardsWithTheirGaps)
{
    TextLayout layout;
    LayoutText("ab\ng", kNoLimit, kNoLimit, regular, 0, -1, Format::kAlignLeft, kTopLeft, layout);
    ASSERT_EQ(layout.GlyphCount(), 3u);
    // Line 2: after the first line's descent (-10) and gap (-11), its ascent puts the baseline at
    // -19, and 'g' drops 2 below it.
    EXPECT_EQ(layout.Glyph(2).y, -21);
    EXPECT_EQ(layout.Glyph(2).line, 1);
    const TextBox& lines = layout.LayoutBounds();
    EXPECT_EQ(lines.minX, 0);
    EXPECT_EQ(lines.maxX, 20);
    EXPECT_EQ(lines.maxY, 0);
    EXPECT_EQ(lines.minY, -21);
    const TextBox& glyphs = layout.GlyphBounds();
    EXPECT_EQ(glyphs.minY, -21);
    EXPECT_EQ(glyphs.maxY, 0);
    EXPECT_EQ(layout.Width(), 20);

    TextLayout copy = layout;
    copy.Offset(5, 5);
    EXPECT_EQ(copy.Glyph(0).x, 5);
    EXPECT_EQ(layout.Glyph(0).x, 0);
    EXPECT_EQ(copy.LayoutBounds().maxX, 25);
}

TEST_F(TextLayoutTest, AnEmptyTextLaysOutNothing)
{
    TextLayout layout;
    LayoutMarkupText("<b></b>", kNoLimit, kNoLimit, fonts, 100, Format::kAlignCentre, 0, layout);
    EXPECT_EQ(layout.GlyphCount(), 0u);
    EXPECT_EQ(layout.LineCount(), 0);
    EXPECT_EQ(layout.Width(), 0);
}

TEST_F(TextLayoutTest, MarkupNeedsSlotZerosRegularFont)
{
    FontSet none;
    TextLayout layout;
    EXPECT_THROW(LayoutMarkupText("A", kNoLimit, kNoLimit, none, -1, 0, 0, layout), Exception);
    EXPECT_THROW(none.SetSlot(10, regular, nullptr, nullptr, nullptr, 0, 0), Exception);
}

}  // namespace
}  // namespace Ostrel
