// The texture viewer run headless: the platform's test hooks capture its frames and close its
// window, and the captured frames show the texture and the text line.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "font/FontBuilder.h"
#include "font/FontWriter.h"
#include "support/program.h"
#include "text_sheet/TextSheetWriter.h"
#include "texture/PngReader.h"
#include "texture/TextureWriter.h"

namespace {

namespace fs = std::filesystem;

// Every test works in its own folder tree: it writes input below "data", Run starts the viewer and
// waits for it, and the checks then read the captured frames and output.txt that the run left
// behind. Output and CentreOfLastFrame therefore mean something only after a Run.
class ViewerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time apart. Tests within one
        // process get the same name in turn, which works because TearDown empties it between them.
        m_dir = fs::temp_directory_path() / ("viewer_" + std::to_string(::getpid()));
        fs::create_directories(m_dir / "data");
        fs::create_directories(m_dir / "frames");
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // The viewer's exit status, run from `directory` with the environment `settings` added.
    int Run(const std::string& arguments, const std::string& settings = "", const fs::path& directory = ".")
    {
        // The OpenGL driver leaves allocations behind when the program unloads it at exit,
        // which the leak check of a sanitizer build would report as the program's.
        const std::string command = "cd " + directory.string() + " && ASAN_OPTIONS=detect_leaks=0 OSTREL_CAPTURE_DIR=" +
                                    (m_dir / "frames").string() + " OSTREL_CLOSE_AFTER_FRAMES=4 " + settings + " " +
                                    OSTREL_VIEWER + " " + arguments + " > " + (m_dir / "output.txt").string() + " 2>&1";
        // The shell gives back the viewer's own status, or that of the cd if the cd fails, as the
        // viewer is then not started. WEXITSTATUS takes the exit code out of the wait status that
        // system returns. `settings` stands after the fixed variables, so a variable named in both
        // takes its value from `settings`.
        return WEXITSTATUS(std::system(command.c_str()));
    }

    std::string Output() const
    {
        std::ifstream in(m_dir / "output.txt");
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }

    // A 16 x 16 texture of one colour.
    void WriteTexture(const fs::path& path, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
    {
        std::vector<std::uint8_t> rgba(16 * 16 * 4);
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = red;
            rgba[i + 1] = green;
            rgba[i + 2] = blue;
            rgba[i + 3] = 255;
        }
        const auto file = tools::WriteTexture(rgba.data(), 16, 16, tools::TextureFormat::Rgba8);
        // An output stream creates no folders, and SetUp makes only "data" and "frames", so a path
        // such as "elsewhere/blue.texture" needs its folder made here.
        fs::create_directories(path.parent_path());
        // The stream is a temporary that closes at the end of the statement, so the file is
        // flushed before a viewer is started on it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }

    // The colour at the middle of the picture in the last frame.
    std::array<std::uint8_t, 3> CentreOfLastFrame() const
    {
        // Run closes the viewer after 4 frames, so number 4 is the last; changing the count there
        // means changing this name too.
        const tools::RgbaImage frame = tools::ReadPng((m_dir / "frames" / "frame_000004.png").string());
        // The sample is taken 8 rows below the exact middle: a frame 540 rows high is read at row
        // 278. Pixels lie row by row with four bytes each, hence (y * width + x) * 4.
        const std::uint8_t* centre =
            &frame.pixels[(std::size_t(frame.height / 2 + 8) * frame.width + frame.width / 2) * 4];
        return {centre[0], centre[1], centre[2]};
    }

    // Puts a finished file straight into the data folder. The name must not hold a subfolder, as
    // none is made here.
    void Write(const std::string& name, const std::vector<std::uint8_t>& file) const
    {
        std::ofstream(m_dir / "data" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }

    fs::path m_dir;
};

// One flat colour makes the check independent of how the texture is scaled or filtered, so the
// channels can be compared exactly, with no tolerance.
TEST_F(ViewerTest, ShowsTheTextureAndTheTextLine)
{
    WriteTexture(m_dir / "data" / "green.texture", 40, 200, 90);

    ASSERT_EQ(Run("--data " + (m_dir / "data").string() + " green.texture"), 0);
    const fs::path last = m_dir / "frames" / "frame_000004.png";
    // This must stop the test on failure, since the frame is read from this path below.
    ASSERT_TRUE(fs::exists(last));
    EXPECT_EQ(CentreOfLastFrame(), (std::array<std::uint8_t, 3>{40, 200, 90}));
    const tools::RgbaImage frame = tools::ReadPng(last.string());
    const auto at = [&](unsigned x, unsigned y) { return &frame.pixels[(std::size_t(y) * frame.width + x) * 4]; };
    // Counts near-white pixels in the left half of the top 40 rows. The texture itself can't add
    // to the count, as its red of 40 is far below 200.
    int bright = 0;
    for (unsigned y = 0; y < 40; ++y)
        for (unsigned x = 0; x < frame.width / 2; ++x)
            bright += at(x, y)[0] > 200 && at(x, y)[1] > 200 && at(x, y)[2] > 200;
    EXPECT_GT(bright, 50) << "no text line in the top left";
}

// A path to a texture file shows that file, wherever it lies, rather than the data folder's
// file of that name.
TEST_F(ViewerTest, ShowsATextureFileOutsideTheDataFolder)
{
    // Both files have the same name and differ only in colour, so the colour on screen tells which
    // one was loaded: mostly red for "elsewhere", mostly blue for the data folder.
    WriteTexture(m_dir / "data" / "blue.texture", 20, 40, 220);
    WriteTexture(m_dir / "elsewhere" / "blue.texture", 220, 40, 20);
    const std::string data = "OSTREL_RESOURCE_PATH=" + (m_dir / "data").string();
    ASSERT_EQ(Run((m_dir / "elsewhere" / "blue.texture").string(), data), 0) << Output();
    EXPECT_EQ(CentreOfLastFrame(), (std::array<std::uint8_t, 3>{220, 40, 20}));
    // The same file by a relative path, which leads to it only because the viewer is started from
    // m_dir.
    ASSERT_EQ(Run("elsewhere/blue.texture", data, m_dir), 0) << Output();
    EXPECT_EQ(CentreOfLastFrame(), (std::array<std::uint8_t, 3>{220, 40, 20}));
}

TEST_F(ViewerTest, AMissingTextureNamesTheFolderSearched)
{
    EXPECT_EQ(Run("--data " + (m_dir / "data").string() + " missing.texture"), 1);
    EXPECT_THAT(Output(), testing::HasSubstr("missing.texture"));
    EXPECT_THAT(Output(), testing::HasSubstr("searched the data folder \"" + (m_dir / "data").string() + "\""));

    // From a folder with no data folder near it, and none named.
    fs::create_directories(m_dir / "empty");
    // The empty setting overrides a value that the test's own environment may carry, which would
    // otherwise name a data folder.
    EXPECT_EQ(Run("missing.texture", "OSTREL_RESOURCE_PATH=", m_dir / "empty"), 1);
    EXPECT_THAT(Output(), testing::HasSubstr("no data folder was found from \"" + (m_dir / "empty").string() + "\""));
}

// Ctrl-C or `timeout` ends the viewer as closing its window does.
TEST_F(ViewerTest, TerminatingClosesTheViewer)
{
    WriteTexture(m_dir / "data" / "green.texture", 40, 200, 90);
    // Run waits for the viewer to end, so the test starts the program itself to be able to signal
    // it. No frame limit is set here: the signal has to end it.
    testsupport::Program viewer(OSTREL_VIEWER, {"--data", (m_dir / "data").string(), "green.texture"},
                                {"OSTREL_CAPTURE_DIR=" + (m_dir / "frames").string(), "ASAN_OPTIONS=detect_leaks=0"},
                                m_dir / "output.txt");
    ASSERT_TRUE(viewer.Started());
    // The first captured frame shows that the viewer is up and drawing, so the signal doesn't hit
    // it while it is still starting.
    ASSERT_TRUE(testsupport::WaitForFile(m_dir / "frames" / "frame_000001.png", std::chrono::seconds(30)));
    viewer.Signal(SIGTERM);
    // A process killed by the signal would have no exit status of its own; 0 means that it caught
    // the signal and left in the ordinary way.
    EXPECT_EQ(viewer.WaitForExit(std::chrono::seconds(10)), 0);
}

TEST_F(ViewerTest, TextModeShowsOutlinedTextInEveryFontsColumn)
{
    // Two fonts of different size give two columns, one for each half of the window that is
    // checked below.
    for (const unsigned size : {24u, 16u}) {
        tools::FontBuildOptions options;
        options.pixelSize = size;
        options.codePoints = tools::DefaultFontCodePoints();
        Write("face" + std::to_string(size) + ".font",
              tools::WriteFont(tools::BuildFontSource(tools::FontFace(OSTREL_TEST_TTF), options)));
    }
    tools::TextSheetSource sheet;
    sheet.languages = {"English", "German"};
    sheet.keys = {"title", "body"};
    // One row for each key and in it one string for each language, in the order of the lists
    // above.
    sheet.strings = {{"<b>Title</b>", "Titel"},
                     {"A line long enough to wrap within its column of the window", "Eine Zeile"}};
    Write("demo.text", tools::WriteTextSheet(sheet));

    // The sheet says "English" and the command line "english", so the run also needs the language
    // to be found whatever its case.
    ASSERT_EQ(Run("--data " + (m_dir / "data").string() + " --text demo.text english face24.font face16.font"), 0);
    const tools::RgbaImage frame = tools::ReadPng((m_dir / "frames" / "frame_000004.png").string());
    // Text is light on a blue-grey ground and outlined in black: each half of the window below the
    // status line shows both.
    for (unsigned half = 0; half < 2; ++half) {
        // In a window 960 pixels wide, half 0 covers the columns 0 to 479 and half 1 the columns
        // 480 to 959.
        int light = 0, black = 0;
        for (unsigned y = 40; y < frame.height; ++y)
            for (unsigned x = half * frame.width / 2; x < (half + 1) * frame.width / 2; ++x) {
                const std::uint8_t* p = &frame.pixels[(std::size_t(y) * frame.width + x) * 4];
                // The limit for blue is lower than the others, so slightly yellow text counts as
                // light too.
                light += p[0] > 230 && p[1] > 220 && p[2] > 150;
                black += p[0] < 10 && p[1] < 10 && p[2] < 10;
            }
        EXPECT_GT(light, 300) << "half " << half;
        EXPECT_GT(black, 300) << "half " << half;
    }
}

TEST_F(ViewerTest, TextModeWithoutTheLanguageEndsWithAnError)
{
    tools::TextSheetSource sheet;
    sheet.languages = {"English"};
    sheet.keys = {"title"};
    sheet.strings = {{"Title"}};
    Write("demo.text", tools::WriteTextSheet(sheet));
    tools::FontBuildOptions options;
    // The letters of "Title" are enough for a font here, so that the language is the one thing the
    // viewer can't find.
    options.codePoints = {'T', 'i', 't', 'l', 'e'};
    Write("face.font", tools::WriteFont(tools::BuildFontSource(tools::FontFace(OSTREL_TEST_TTF), options)));
    EXPECT_EQ(Run("--data " + (m_dir / "data").string() + " --text demo.text Klingon face.font"), 1);
    std::ifstream in(m_dir / "output.txt");
    const std::string output((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(output.find("has no language \"Klingon\""), std::string::npos) << output;
}

}  // namespace
