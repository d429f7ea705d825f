// The viewer's scene mode run headless: a captured frame shows the closed route in yellow, the
// open path in cyan and the collision mesh in green.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "collision/CollisionMeshWriter.h"
#include "scene/SceneWriter.h"
#include "texture/PngReader.h"

namespace {

namespace fs = std::filesystem;

// Pixels of the frame close to the colour.
int CountColour(const tools::RgbaImage& image, int r, int g, int b)
{
    int count = 0;
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4)
        if (std::abs(image.pixels[i] - r) < 40 && std::abs(image.pixels[i + 1] - g) < 40 &&
            std::abs(image.pixels[i + 2] - b) < 40)
            ++count;
    return count;
}

TEST(SceneModeTest, DrawsSplinesAndCollisionMeshesAsLines)
{
    const fs::path dir = fs::temp_directory_path() / ("scene_mode_" + std::to_string(::getpid()));
    fs::create_directories(dir / "frames");
    tools::SceneWriter writer;
    writer.AddSpline(
        {{{-2, 0, -2}, {0, 0, -2}, {2, 0, -2}}, {{4, 0, 0}, {4, 0, 2}, {4, 0, 4}}, {{2, 0, 6}, {0, 0, 6}, {-2, 0, 6}}},
        true);
    writer.AddSpline({{{0, 2, 0}, {0, 2, 0}, {1, 2, 0}}, {{2, 2, 0}, {3, 2, 0}, {3, 2, 0}}}, false);
    writer.AddCollisionMesh(tools::WriteCollisionMesh({{{{-5, -1, -5}, {-5, -1, 5}, {5, -1, 5}}}}));
    writer.AddEntity("Route").Spline("spline3", 0);
    const std::vector<std::uint8_t> bytes = writer.Write();
    std::ofstream(dir / "yard.lvl.scene", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    // No leak check: the OpenGL driver keeps allocations at exit.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 OSTREL_CAPTURE_DIR=" + (dir / "frames").string() +
                                " OSTREL_CLOSE_AFTER_FRAMES=2 " + OSTREL_VIEWER + " " +
                                (dir / "yard.lvl.scene").string() + " > " + (dir / "output.txt").string() + " 2>&1";
    ASSERT_EQ(WEXITSTATUS(std::system(command.c_str())), 0);
    const tools::RgbaImage frame = tools::ReadPng((dir / "frames" / "frame_000002.png").string());
    EXPECT_GT(CountColour(frame, 0xFF, 0xE0, 0x30), 100) << "the closed route";
    EXPECT_GT(CountColour(frame, 0x30, 0xE0, 0xFF), 20) << "the open path";
    EXPECT_GT(CountColour(frame, 0x40, 0xC0, 0x40), 100) << "the collision mesh";
    fs::remove_all(dir);
}

}  // namespace
