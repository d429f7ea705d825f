// The viewer's character mode run headless on the demo data set: the character turns on its
// stage in the skin asked for, and bad arguments end the viewer with a message.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "texture/PngReader.h"

namespace {

namespace fs = std::filesystem;

struct run_result {
    int status;
    std::string output;
};

run_result run_viewer(const fs::path& dir, const std::string& arguments)
{
    fs::create_directories(dir);
    // No leak check: the OpenGL driver keeps allocations at exit.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 OSTREL_CAPTURE_DIR=" + dir.string() +
                                " OSTREL_CLOSE_AFTER_FRAMES=30 " + OSTREL_VIEWER + " --data " +
                                OSTREL_DEMO_DATA_FOLDER + " --character " + arguments + " > " +
                                (dir / "output.txt").string() + " 2>&1";
    const int status = WEXITSTATUS(std::system(command.c_str()));
    std::stringstream output;
    output << std::ifstream(dir / "output.txt").rdbuf();
    return {status, output.str()};
}

// How many pixels of the frame's middle third differ between the two frames.
int changed_pixels(const tools::RgbaImage& a, const tools::RgbaImage& b)
{
    int changed = 0;
    for (std::size_t y = a.height / 3; y < 2 * a.height / 3; ++y)
        for (std::size_t x = a.width / 3; x < 2 * a.width / 3; ++x)
            for (std::size_t c = 0; c < 3; ++c)
                if (a.pixels[(y * a.width + x) * 4 + c] != b.pixels[(y * a.width + x) * 4 + c]) {
                    ++changed;
                    break;
                }
    return changed;
}

TEST(CharacterModeTest, TheCharacterTurnsOnItsStage)
{
    const fs::path dir = fs::temp_directory_path() / ("character_mode_" + std::to_string(::getpid()));
    const run_result run = run_viewer(dir, "2 3 0:0 3:0");
    ASSERT_EQ(run.status, 0) << run.output;
    const tools::RgbaImage early = tools::ReadPng((dir / "frame_000005.png").string());
    const tools::RgbaImage late = tools::ReadPng((dir / "frame_000030.png").string());
    fs::remove_all(dir);
    EXPECT_GT(changed_pixels(early, late), 500) << "the character turned between the frames";
}

TEST(CharacterModeTest, BadArgumentsEndTheViewerWithAMessage)
{
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"4 0", "No species 4 with a skin 0"},
        {"1 10", "No species 1 with a skin 10"},
        {"0 0 7:0", "\"7:0\" is not a wearable item"},
        {"0 0 hat", "\"hat\" is not a wearable item"},
    };
    for (const auto& c : cases) {
        const fs::path dir = fs::temp_directory_path() / ("character_mode_bad_" + std::to_string(::getpid()));
        const run_result run = run_viewer(dir, c.arguments);
        fs::remove_all(dir);
        EXPECT_EQ(run.status, 1) << c.arguments;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << ": " << run.output;
    }
}

}  // namespace
