// The font tool: the lister's listing of a kit-made font, and the reader's message with exit code
// 1 for a font the engine would refuse; the builder's options within their ranges, and refused
// outside them before anything is written.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "font/FontWriter.h"
#include "support/data_folder.h"
#include "support/run_program.h"

namespace {

using testing::HasSubstr;

// Runs the font program and judges it by its exit code and its output. TwoGlyphFont makes a small
// font in memory with the kit's own writer; a test puts its bytes in a DataFolder, and List hands
// the program the path. Both the list and the build commands go through Font, and a font the
// builder has written is read back with the list command.
std::vector<std::uint8_t> TwoGlyphFont()
{
    tools::FontSource font;
    font.ascent = 9;
    font.descent = -3;
    for (const std::uint32_t codePoint : {'A', 'B'}) {
        tools::FontGlyphSource glyph;
        glyph.codePoint = codePoint;
        // The 4 by 2 bitmap needs exactly 4 * 2 = 8 pixel values.
        glyph.bitmap = {4, 2, std::vector<std::uint8_t>(8, 15)};
        font.glyphs.push_back(glyph);
    }
    return tools::WriteFont(font);
}

testsupport::ProgramResult Font(const std::string& arguments)
{
    return testsupport::RunProgram(std::string(OSTREL_FONT) + " " + arguments);
}

testsupport::ProgramResult List(const testsupport::DataFolder& folder, const std::string& name)
{
    return Font("list " + (folder.Path() / name).string());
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
    // Only the first 48 bytes are cleared: the file keeps its length and the data after them, so
    // the refusal comes from what the header says and not from a short file.
    std::fill_n(zeroed.begin(), 48, 0);
    folder.Write("zeroed.font", zeroed);
    const auto [refused, message] = List(folder, "zeroed.font");
    EXPECT_EQ(refused, 1);
    // The whole output is compared, so a listing begun before the refusal would fail here too.
    EXPECT_EQ(message, "ostrel_font: Font file \"" + path + "zeroed.font\" has no glyphs\n");
}

// Size and outline stand at their lowest values, and the shadow takes the lowest offset one way
// and the highest the other, so both ends of its range are covered in one build.
TEST(FontTool, BuildsWithOptionsAtTheEndsOfTheirRanges)
{
    const testsupport::DataFolder folder("font_tool");
    const std::string out = (folder.Path() / "edges.font").string();
    const auto [status, output] =
        Font("build --size 1 --outline 0 --shadow -64 64 " + std::string(OSTREL_TEST_TTF) + " " + out);
    // Without a built font the listing below would only report a second failure, so the test stops
    // here and shows the builder's output.
    ASSERT_EQ(status, 0) << output;
    const auto [listed, listing] = List(folder, "edges.font");
    EXPECT_EQ(listed, 0) << listing;
    // The sizes are left open, as they depend on the font's outlines; the offsets are not. Image 0
    // stays at 0, 0 and image 1 carries the shadow's offset as given.
    EXPECT_THAT(listing,
                testing::ContainsRegex("\\[0\\] [0-9]+ x [0-9]+ at 0, 0  \\[1\\] [0-9]+ x [0-9]+ at -64, 64\n"));
}

TEST(FontTool, BuildRefusesWhatCannotBeRightAndWritesNothing)
{
    const testsupport::DataFolder folder("font_tool");
    folder.Write("words.ttf", {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'});
    const std::string words = (folder.Path() / "words.ttf").string();
    const std::string ttf = OSTREL_TEST_TTF, out = (folder.Path() / "out.font").string();
    // Status 2 goes with a command line that is wrong in itself, status 1 with a well-formed one
    // whose input file cannot be used. The numbers lie just outside each range, such as 0 and 257
    // for 1 to 256, and the shadow's two offsets are each tried.
    const struct {
        std::string arguments;
        int status;
        std::string message;
    } cases[] = {
        {"--size 0 " + ttf + " " + out, 2, "--size needs a whole number from 1 to 256, not \"0\""},
        {"--size 257 " + ttf + " " + out, 2, "--size needs a whole number from 1 to 256, not \"257\""},
        {"--size 12.5 " + ttf + " " + out, 2, "--size needs a whole number from 1 to 256, not \"12.5\""},
        {"--outline -1 " + ttf + " " + out, 2, "--outline needs a whole number from 0 to 16, not \"-1\""},
        {"--outline 17 " + ttf + " " + out, 2, "--outline needs a whole number from 0 to 16, not \"17\""},
        {"--shadow 65 0 " + ttf + " " + out, 2, "--shadow needs a whole number from -64 to 64, not \"65\""},
        {"--shadow 0 -65 " + ttf + " " + out, 2, "--shadow needs a whole number from -64 to 64, not \"-65\""},
        {"--bold " + ttf + " " + out, 2, "unknown option \"--bold\""},
        {ttf, 2, "give one TrueType font and the font to write"},
        {words + " " + out, 1, "cannot read \"" + words + "\": FreeType finds no font in it"},
    };
    for (const auto& c : cases) {
        const auto [status, output] = Font("build " + c.arguments);
        EXPECT_EQ(status, c.status) << c.arguments;
        // Only the first line is compared, so the program may print more after it; the full output
        // is shown on a failure.
        EXPECT_EQ(output.substr(0, output.find('\n')), "ostrel_font: " + c.message) << output;
    }
    // The cases share one output path, so a single check after the loop catches a file written by
    // any of them.
    EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
