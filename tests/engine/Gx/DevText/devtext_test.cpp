// Developer text: line breaking on a font of known metrics, and what a draw records (glyph
// placement, anchoring, backdrop order, per-frame reset) with the embedded fonts on the
// recording backend.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Gx/BasicDraw/State.h"
#include "Gx/Context/ThreadContext.h"
#include "Gx/DevText/DevText.h"
#include "Gx/DevText/GlyphPayload.h"
#include "Gx/DisplayList/DisplayList.h"
#include "Win/Os/Exception.h"
#include "Win/Thread/FrameCallback.h"
#include "d3d11/recording.h"

namespace Ostrel::DevText {
namespace {

using testing::ElementsAre;

// Every printable character 10 pixels wide with one pixel of space before and after; space
// has no glyph and 4 pixels after it.
Font MonoFont()
{
    // Zeroed first, so a character not filled in below has glyph width 0, which stands for no
    // glyph.
    Font font = {};
    for (int c = 33; c < 127; ++c) {
        font.glyphs[c] = {10, 12, 0, 0};
        font.characters[c] = {1, 1, 2, 0, 0};
    }
    font.characters[' '] = {0, 4, 0, 0, 0};
    font.ascent = 10;
    // Negative because it lies below the baseline. The height of a line is ascent - descent, here
    // 10 + 2 = 12.
    font.descent = -2;
    font.gap = 1;
    return font;
}

// Calls BreakLine over and over as a caller has to, feeding the results of one line into the next
// call, and renders each line as "text|width" so that a case can be written as a list of strings.
std::vector<std::string> Lines(const Font& font, const std::string& text, int wrap)
{
    std::vector<std::string> lines;
    std::uint32_t at = 0;
    bool skip = false;
    // The NUL test ends the loop at an embedded NUL, where "ab\0cd" stops after "ab" although its
    // size is 5.
    while (at < text.size() && text[at] != 0) {
        const LineBreak line = BreakLine(font, text.c_str(), at, std::uint32_t(text.size()), wrap, skip);
        lines.push_back(text.substr(line.first, line.count) + "|" + std::to_string(line.width));
        // The next start can lie past first + count, because line ends such as "\r\n" belong to
        // neither line.
        at = line.next;
        // After a wrap the next line drops its leading spaces; after a newline it keeps them. In
        // "ab   cd" at 30 the break falls at the second space, and the third one must not open the
        // line "cd".
        skip = line.wrapped;
    }
    return lines;
}

TEST(BreakLineTest, LinesAndWrapping)
{
    const Font font = MonoFont();
    struct Case {
        const char* name;
        std::string text;
        int wrap;
        std::vector<std::string> lines;
    };
    // "ab" is 10 + 10 + 1 + 1 = 22 wide; "ab cd" is 22 + (0 + 1) + (1 + 4) + 22 = 50.
    const Case cases[] = {
        {"one line", "ab", kNoWrap, {"ab|22"}},
        {"newlines of either kind", "ab\r\ncd\nef\rg", kNoWrap, {"ab|22", "cd|22", "ef|22", "g|10"}},
        {"wrap at the last space that fits", "ab cd ef", 50, {"ab cd|50", "ef|22"}},
        {"the break is the last space that fits; the next line skips spaces", "ab   cd", 30, {"ab  |27", "cd|22"}},
        {"a long word stays whole", "abcdefgh ij", 20, {"abcdefgh|94", "ij|22"}},
        {"spaces kept at the start of an unwrapped line", " ab", kNoWrap, {" ab|27"}},
        {"stops at NUL", std::string("ab\0cd", 5), kNoWrap, {"ab|22"}},
    };
    // More widths by hand: " ab" is the space's 4 after, 1 before the a, then 22, so 27. "ab  " is
    // 22 + 1 + 4 = 27, and a third space would make 31, over the wrap of 30. "abcdefgh" is 8 * 10
    // + 7 * 2 = 94 and stays whole although the wrap is 20. "ab cd" at exactly 50 still fits a
    // wrap of 50.
    for (const Case& c : cases)
        EXPECT_EQ(Lines(font, c.text, c.wrap), c.lines) << c.name;
}

class DevTextTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The backend goes in before the context, which creates its device on it. TearDown
        // releases in the opposite order.
        platform::d3d11::InstallBackend(recorder);
        context = Gx::ThreadContext::MakeRef();
        placement.Identity();
    }
    void TearDown() override
    {
        context.reset();
        platform::d3d11::InstallBackend(nullptr);
    }

    // The last command recorded: its payload and glyph records.
    std::vector<GlyphRecord> Recorded(GlyphPayload& payload)
    {
        Gx::DisplayList& list = context->GetDisplayList();
        // SortedPayloads is read after sorting. The tests call this with a single command in the
        // list, so back() is that command.
        list.Sort();
        // A command's bytes are the immediate-draw header, then the GlyphPayload, then the glyph
        // records, backdrop glyphs before normal ones. They are copied out with memcpy, so the
        // code need not rely on their alignment.
        const auto* bytes =
            static_cast<const std::uint8_t*>(list.SortedPayloads().back()) + sizeof(BasicDraw::ImmediatePayload);
        std::memcpy(&payload, bytes, sizeof payload);
        std::vector<GlyphRecord> records(payload.backdropGlyphs + payload.normalGlyphs);
        // An empty vector may return a null data(), which memcpy must not be given even for zero
        // bytes.
        if (!records.empty())
            std::memcpy(records.data(), bytes + sizeof payload, records.size() * sizeof(GlyphRecord));
        // Empties the list so that the next call sees just the draw made after this one. The
        // records were copied, so they stay valid.
        list.Reset();
        return records;
    }

    std::shared_ptr<platform::d3d11::Recorder> recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<Gx::ThreadContext> context;
    Xfm<2, float> placement;
};

TEST_F(DevTextTest, EmbeddedFontsHaveTheirMetrics)
{
    // One row per font: ascent, descent, gap, then the base-2 logarithms of the texture's width
    // and height. Font 0 has 9 and 8, a texture of 512 by 256.
    const int metrics[3][5] = {{24, -7, 4, 9, 8}, {16, -4, 3, 8, 8}, {11, -3, 2, 7, 7}};
    for (unsigned index = 0; index < 3; ++index) {
        const Font& font = GetFont(index);
        EXPECT_EQ(font.ascent, metrics[index][0]);
        EXPECT_EQ(font.descent, metrics[index][1]);
        EXPECT_EQ(font.gap, metrics[index][2]);
        EXPECT_EQ(font.textureWidthLog2, unsigned(metrics[index][3]));
        EXPECT_EQ(font.textureHeightLog2, unsigned(metrics[index][4]));
        EXPECT_NE(font.glyphs['A'].width, 0);
        // The backdrop form of a character sits 128 places after the normal one, so both halves of
        // the table must be filled.
        EXPECT_NE(font.glyphs['A' + 128].width, 0);
        // Width 0 marks a character without a glyph, and such a character adds no record to a
        // draw.
        EXPECT_EQ(font.glyphs[' '].width, 0);
        EXPECT_EQ(font.glyphs['\n'].width, 0);
    }
    // There are three fonts, so 3 is the first index out of range.
    EXPECT_THAT([] { GetFont(3); }, testing::Throws<Exception>());
    EXPECT_THAT([] { SelectFont(3); }, testing::Throws<Exception>());
}

TEST_F(DevTextTest, AnchorsPlaceTheBlock)
{
    SelectFont(1);
    const Font& font = GetFont(1);
    const int width = font.glyphs['H'].width;
    const int height = font.ascent - font.descent;
    struct Case {
        std::uint32_t anchor;
        int x;
        int baseline;
    };
    // Up is positive, and the baseline is measured from the anchor point. Font 1 has ascent 16 and
    // descent -4, so its height is 20: anchored at the top the baseline is at -16, at the bottom
    // 20 - 16 = 4, and centred 10 - 16 = -6.
    const Case cases[] = {
        {kAnchorLeft | kAnchorTop, 0, -font.ascent},
        {kAnchorRight | kAnchorBottom, -width, height - font.ascent},
        {0, -(width / 2), height / 2 - font.ascent},
    };
    for (const Case& c : cases) {
        Draw(placement, "H", -1, kNoWrap, 0, c.anchor);
        GlyphPayload payload;
        const auto records = Recorded(payload);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].x, c.x) << c.anchor;
        // A record's y is not the baseline itself but lies below it by the character's drop.
        EXPECT_EQ(records[0].y, c.baseline - font.characters['H'].drop) << c.anchor;
        EXPECT_EQ(records[0].glyph, unsigned('H'));
    }
}

TEST_F(DevTextTest, BackdropFirstSettingsLastOneFrame)
{
    SetBackdrop(true);
    SetColor(0x00FF00);
    Draw(placement, "a b\n\xC1", -1, kNoWrap, 1, 9);
    GlyphPayload payload;
    auto records = Recorded(payload);
    // The space and the newline have no glyphs, so "a b", the newline and 0xC1 give 3 records, and
    // the backdrop doubles them to 6.
    EXPECT_EQ(payload.backdropGlyphs, 3u);
    EXPECT_EQ(payload.normalGlyphs, 3u);
    // The colour was set without an alpha part; the recorded one has its top byte filled with
    // 0xFF.
    EXPECT_EQ(payload.textColour, 0xFF00FF00u);
    EXPECT_EQ(payload.backdropColour, 0xFF000000u);
    std::vector<unsigned> glyphs;
    for (const GlyphRecord& record : records)
        glyphs.push_back(record.glyph);
    // Bytes above 0x7F draw as their low seven bits: 0xC1 is 'A'.
    EXPECT_THAT(glyphs, ElementsAre('a' + 128, 'b' + 128, 'A' + 128, 'a', 'b', 'A'));
    // The first three records are the backdrop pass and the last three the text pass of the same
    // characters, so record i pairs with record i + 3. Both passes share one position.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(records[i].x, records[i + 3].x);
        EXPECT_EQ(records[i].y, records[i + 3].y);
    }

    // The next frame starts from the defaults.
    for (FrameCallback* node = ThreadContextRecord::Current()->frameCallbacks[0].head; node; node = node->next)
        node->function();
    // Neither backdrop nor colour nor font is set again, so the payload must show no backdrop,
    // white text and font 0.
    Draw(placement, "a", 1, kNoWrap, 0, 9);
    records = Recorded(payload);
    EXPECT_EQ(payload.backdropGlyphs, 0u);
    EXPECT_EQ(payload.textColour, 0xFFFFFFFFu);
    EXPECT_EQ(payload.font, &GetFont(0));
}

// 0x80 reads as NUL once masked, so it ends the text: the block is the one of what comes
// before it, not a run of empty lines.
TEST_F(DevTextTest, ByteThatMasksToNulEndsTheText)
{
    Draw(placement, "ab", -1, kNoWrap, 0, 0);
    GlyphPayload payload;
    const auto expected = Recorded(payload);
    // The literal is split because a \x escape takes in every hex digit that follows, and c and d
    // are hex digits.
    Draw(placement,
         "ab\x80"
         "cd",
         -1, kNoWrap, 0, 0);
    const auto records = Recorded(payload);
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Anchor 0 centres the block both ways, so any extra line or width counted after the 0x80
        // would move these positions.
        EXPECT_EQ(records[i].x, expected[i].x);
        EXPECT_EQ(records[i].y, expected[i].y);
        EXPECT_EQ(records[i].glyph, expected[i].glyph);
    }
}

TEST_F(DevTextTest, EmptyTextRecordsACommandThatDrawsNothing)
{
    Draw(placement, "", -1, kNoWrap, 0, 0);
    EXPECT_EQ(context->GetDisplayList().CommandCount(), 1u);
    GlyphPayload payload;
    EXPECT_TRUE(Recorded(payload).empty());
    // Recorded emptied the list, so the text is drawn again to give Submit a command to execute.
    Draw(placement, "", -1, kNoWrap, 0, 0);
    context->Submit();
    for (const std::string& line : recorder->Log())
        EXPECT_EQ(line.find("DrawIndexed"), std::string::npos) << line;
}

TEST_F(DevTextTest, CommandHoldsItsFontTextureUntilExecuted)
{
    SelectFont(2);
    // A plain pointer, so the test itself does not add to the count it is about to compare.
    CountedHeader* texture = GetFont(2).texture.Get();
    const LONG before = texture->referenceCount;
    Draw(placement, "ab", -1, kNoWrap, 0, 0);
    // One reference for the whole command, although it draws two glyphs.
    EXPECT_EQ(context->GetDisplayList().HeldReferenceCount(), 1u);
    EXPECT_EQ(texture->referenceCount, before + 1);
    context->Submit();
    // Executing the command gives the reference back, so repeated frames do not make the count
    // grow.
    EXPECT_EQ(texture->referenceCount, before);
}

TEST_F(DevTextTest, HugeTextIsDrawnInPieces)
{
    // A glyph takes 6 indices, so 5000 of them need 30000. The first piece holds 24576 / 6 = 4096
    // glyphs and the second the other 904, which is 5424 indices.
    const std::string text(5000, 'x');
    Draw(placement, text.c_str(), -1, kNoWrap, 0, 9);
    recorder->ClearLog();
    context->Submit();
    // Keeps the draws recorded on the deferred context, since replaying the list logs them again,
    // and cuts off the prefix up to the first space.
    std::vector<std::string> draws;
    for (const std::string& line : recorder->Log())
        if (line.starts_with("Deferred") && line.find("DrawIndexed") != std::string::npos)
            draws.push_back(line.substr(line.find(' ') + 1));
    EXPECT_THAT(draws, ElementsAre("DrawIndexed(24576, 0, 0)", "DrawIndexed(5424, 0, 0)"));
}

}  // namespace
}  // namespace Ostrel::DevText
