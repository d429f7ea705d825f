// The texture viewer run headless: the platform's test hooks capture its frames and close its
// window, and the captured frames show the texture and the text line.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "font/FontBuilder.h"
#include "font/FontWriter.h"
#include "text_sheet/TextSheetWriter.h"
#include "texture/PngReader.h"
#include "texture/TextureWriter.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own folder tree under m_dir, puts its input files in data, and calls Run,
// which starts the viewer through the shell and waits for it to end. The checks then use what the
// run left behind: the exit status, the captured frames or the text in output.txt. Input must
// therefore be written before Run, and results must be read before TearDown deletes the tree.
class TextureViewerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run side by side apart. Tests within one
        // process reuse the name, so each relies on the TearDown before it for an empty folder.
        m_dir = fs::temp_directory_path() / ("texture_viewer_" + std::to_string(::getpid()));
        fs::create_directories(m_dir / "data");
        fs::create_directories(m_dir / "frames");
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // The arguments go to the shell unquoted, so spaces separate them. Each call overwrites
    // output.txt, which receives both standard output and standard error.
    int Run(const std::string& arguments)
    {
        // The OpenGL driver leaves allocations behind when the program unloads it at exit,
        // which the leak check of a sanitizer build would report as the program's.
        const std::string command =
            "ASAN_OPTIONS=detect_leaks=0 OSTREL_CAPTURE_DIR=" + (m_dir / "frames").string() +
            " OSTREL_CLOSE_AFTER_FRAMES=4 " + OSTREL_TEXTURE_VIEWER + " " + arguments + " > " +
            (m_dir / "output.txt").string() + " 2>&1";
        // std::system returns a wait status rather than the exit code, and WEXITSTATUS extracts
        // the code that the tests compare with 0 or 1.
        return WEXITSTATUS(std::system(command.c_str()));
    }

    // The stream is a temporary, so the file is flushed and closed when the statement ends and is
    // complete before Run starts the viewer.
    void Write(const std::string& name, const std::vector<std::uint8_t>& file) const
    {
        std::ofstream(m_dir / "data" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }

    fs::path m_dir;
};

TEST_F(TextureViewerTest, ShowsTheTextureAndTheTextLine)
{
    // Four bytes a pixel make 1024 bytes. The three colour values differ, so swapped channels
    // would fail the checks below.
    std::vector<std::uint8_t> rgba(16 * 16 * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 40;
        rgba[i + 1] = 200;
        rgba[i + 2] = 90;
        rgba[i + 3] = 255;
    }
    const auto file = tools::WriteTexture(rgba.data(), 16, 16, tools::TextureFormat::Rgba8);
    std::ofstream(m_dir / "data" / "green.texture", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));

    ASSERT_EQ(Run("--data " + (m_dir / "data").string() + " green.texture"), 0);
    // Number 4 is the frame count after which Run has the window closed, so the two must change
    // together.
    const fs::path last = m_dir / "frames" / "frame_000004.png";
    ASSERT_TRUE(fs::exists(last));
    const tools::RgbaImage frame = tools::ReadPng(last.string());
    // Rows follow each other, four bytes a pixel: in a frame 100 wide, (2, 1) starts at byte (100
    // + 2) * 4 = 408.
    const auto at = [&](unsigned x, unsigned y) {
        return &frame.pixels[(std::size_t(y) * frame.width + x) * 4];
    };
    const std::uint8_t* centre = at(frame.width / 2, frame.height / 2 + 8);
    EXPECT_EQ(centre[0], 40);
    EXPECT_EQ(centre[1], 200);
    EXPECT_EQ(centre[2], 90);
    // Each comparison adds 0 or 1. The texture's own colour (40, 200, 90) fails all three limits,
    // so it can't be counted as text.
    int bright = 0;
    for (unsigned y = 0; y < 40; ++y)
        for (unsigned x = 0; x < frame.width / 2; ++x)
            bright += at(x, y)[0] > 200 && at(x, y)[1] > 200 && at(x, y)[2] > 200;
    EXPECT_GT(bright, 50) << "no text line in the top left";
}

TEST_F(TextureViewerTest, MissingTextureEndsWithAnError)
{
    EXPECT_EQ(Run("--data " + (m_dir / "data").string() + " missing.texture"), 1);
    std::ifstream in(m_dir / "output.txt");
    const std::string output((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(output.find("missing.texture"), std::string::npos) << output;
}

TEST_F(TextureViewerTest, TextModeShowsOutlinedTextInEveryFontsColumn)
{
    // The sizes become part of the names, face24.font and face16.font, which the command below
    // must repeat.
    for (const unsigned size : {24u, 16u}) {
        tools::FontBuildOptions options;
        options.pixelSize = size;
        options.codePoints = tools::DefaultFontCodePoints();
        Write("face" + std::to_string(size) + ".font",
              tools::WriteFont(tools::BuildFontSource(OSTREL_TEST_TTF, options)));
    }
    tools::TextSheetSource sheet;
    sheet.languages = {"English", "German"};
    sheet.keys = {"title", "body"};
    // One row for each key and one column for each language, in the order listed above: "title" is
    // "Titel" in German.
    sheet.strings = {{"<b>Title</b>", "Titel"},
                     {"A line long enough to wrap within its column of the window", "Eine Zeile"}};
    Write("demo.text", tools::WriteTextSheet(sheet));

    // The sheet spells the language "English" and the argument "english", so success also depends
    // on a lookup that ignores case.
    ASSERT_EQ(
        Run("--data " + (m_dir / "data").string() + " --text demo.text english face24.font face16.font"), 0);
    const tools::RgbaImage frame = tools::ReadPng((m_dir / "frames" / "frame_000004.png").string());
    // Text is light on a blue-grey ground and outlined in black: each half of the window below the
    // status line shows both.
    for (unsigned half = 0; half < 2; ++half) {
        // The counts restart for each half, so one font's text can't make up for a missing column
        // of the other.
        int light = 0, black = 0;
        for (unsigned y = 40; y < frame.height; ++y)
            for (unsigned x = half * frame.width / 2; x < (half + 1) * frame.width / 2; ++x) {
                const std::uint8_t* p = &frame.pixels[(std::size_t(y) * frame.width + x) * 4];
                // The limit for blue is lower, so a yellowish white such as (255, 240, 160) still
                // counts as light.
                light += p[0] > 230 && p[1] > 220 && p[2] > 150;
                black += p[0] < 10 && p[1] < 10 && p[2] < 10;
            }
        EXPECT_GT(light, 300) << "half " << half;
        EXPECT_GT(black, 300) << "half " << half;
    }
}

TEST_F(TextureViewerTest, TextModeWithoutTheLanguageEndsWithAnError)
{
    tools::TextSheetSource sheet;
    sheet.languages = {"English"};
    sheet.keys = {"title"};
    sheet.strings = {{"Title"}};
    Write("demo.text", tools::WriteTextSheet(sheet));
    tools::FontBuildOptions options;
    // These are just the letters of the sheet's only string.
    options.codePoints = {'T', 'i', 't', 'l', 'e'};
    Write("face.font", tools::WriteFont(tools::BuildFontSource(OSTREL_TEST_TTF, options)));
    // The sheet and the font both exist, which leaves the language as the one wrong argument. The
    // message is checked too, because status 1 alone would also fit a missing file.
    EXPECT_EQ(Run("--data " + (m_dir / "data").string() + " --text demo.text Klingon face.font"), 1);
    std::ifstream in(m_dir / "output.txt");
    const std::string output((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(output.find("has no language \"Klingon\""), std::string::npos) << output;
}

} // namespace
