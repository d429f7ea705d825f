// The viewer's HUD mode run headless on the demo data set: a captured frame shows the heart
// fill and the coin where the HUD puts them, in UI space scaled to the 960 x 540 window.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "texture/PngReader.h"

namespace {

namespace fs = std::filesystem;

TEST(HudModeTest, ShowsTheMetersOfTheDemoData)
{
    const fs::path dir = fs::temp_directory_path() / ("hud_mode_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // No leak check: the OpenGL driver keeps allocations at exit.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 OSTREL_CAPTURE_DIR=" + dir.string() +
                                " OSTREL_CLOSE_AFTER_FRAMES=2 " + OSTREL_VIEWER + " --data " + OSTREL_DEMO_DATA_FOLDER +
                                " --hud > " + (dir / "output.txt").string() + " 2>&1";
    ASSERT_EQ(WEXITSTATUS(std::system(command.c_str())), 0);
    const tools::RgbaImage frame = tools::ReadPng((dir / "frame_000002.png").string());
    fs::remove_all(dir);
    ASSERT_EQ(frame.width, 960u);
    ASSERT_EQ(frame.height, 540u);
    // A UI point (x, y) is at pixel (480 + 0.75 x, 270 - 0.75 y).
    const auto at = [&](float x, float y) {
        const std::size_t column = std::size_t(480.0f + 0.75f * x), row = std::size_t(270.0f - 0.75f * y);
        const std::uint8_t* p = &frame.pixels[(row * frame.width + column) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // At full health the red fill spans 177 pixels right of (-567, 300), 36 high.
    for (const float x : {-550.0f, -480.0f, -410.0f}) {
        const std::array<int, 3> fill = at(x, 310.0f);
        EXPECT_GT(fill[0], 100) << x;
        EXPECT_LT(fill[1], 60) << x;
        EXPECT_LT(fill[2], 80) << x;
    }
    // The coin left of the count of 23 coins at (500 + min x, 308): gold.
    const std::array<int, 3> coin = at(500.0f - 10.0f, 308.0f);
    EXPECT_GT(coin[0], 180);
    EXPECT_GT(coin[1], 120);
    EXPECT_LT(coin[2], 120);
}

}  // namespace
