// The font lister: its listing of a kit-made font, and the reader's message with exit code 1 for
// a font the engine would refuse.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "font/FontWriter.h"
#include "support/data_folder.h"
#include "support/run_program.h"

namespace {

using testing::HasSubstr;

std::vector<std::uint8_t> TwoGlyphFont()
{
    tools::FontSource font;
    font.ascent = 9;
    font.descent = -3;
    for (const std::uint32_t codePoint : {'A', 'B'}) {
        tools::FontGlyphSource glyph;
        glyph.codePoint = codePoint;
        glyph.bitmap = {4, 2, std::vector<std::uint8_t>(8, 15)};
        font.glyphs.push_back(glyph);
    }
    return tools::WriteFont(font);
}

testsupport::ProgramResult List(const testsupport::DataFolder& folder, const std::string& name)
{
    return testsupport::RunProgram(std::string(OSTREL_FONT) + " list " + (folder.Path() / name).string());
}

TEST(FontTool, ListsASoundFontAndRefusesOneWithAZeroedHeader)
{
    const testsupport::DataFolder folder("font_tool");
    const std::string path = folder.Path().string() + "/";
    folder.Write("sound.font", TwoGlyphFont());
    const auto [status, listing] = List(folder, "sound.font");
    EXPECT_EQ(status, 0) << listing;
    EXPECT_THAT(listing, HasSubstr(path + "sound.font: 2 glyphs, 0 variants, 0 kerning pairs, ascent 9, descent -3"));

    std::vector<std::uint8_t> zeroed = TwoGlyphFont();
    std::fill_n(zeroed.begin(), 48, 0);
    folder.Write("zeroed.font", zeroed);
    const auto [refused, message] = List(folder, "zeroed.font");
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(message, "ostrel_font: Font file \"" + path + "zeroed.font\" has no glyphs\n");
}

}  // namespace
