// The viewer's scene mode run headless: a captured frame shows the closed route in yellow, the
// open path in cyan and the collision mesh in green, and the models the entities name.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "collision/CollisionMeshWriter.h"
#include "model/MaterialWriter.h"
#include "model/MeshWriter.h"
#include "model/ResourceWriter.h"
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

// Runs the viewer on the scene for two frames and reads the second.
tools::RgbaImage ShowScene(const fs::path& dir, const std::vector<std::uint8_t>& bytes)
{
    fs::create_directories(dir / "frames");
    std::ofstream(dir / "yard.lvl.scene", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // No leak check: the OpenGL driver keeps allocations at exit.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 OSTREL_CAPTURE_DIR=" + (dir / "frames").string() +
                                " OSTREL_CLOSE_AFTER_FRAMES=2 " + OSTREL_VIEWER + " " +
                                (dir / "yard.lvl.scene").string() + " > " + (dir / "output.txt").string() + " 2>&1";
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 0);
    return tools::ReadPng((dir / "frames" / "frame_000002.png").string());
}

TEST(SceneModeTest, DrawsSplinesAndCollisionMeshesAsLines)
{
    const fs::path dir = fs::temp_directory_path() / ("scene_mode_" + std::to_string(::getpid()));
    tools::SceneWriter writer;
    writer.AddSpline(
        {{{-2, 0, -2}, {0, 0, -2}, {2, 0, -2}}, {{4, 0, 0}, {4, 0, 2}, {4, 0, 4}}, {{2, 0, 6}, {0, 0, 6}, {-2, 0, 6}}},
        true);
    writer.AddSpline({{{0, 2, 0}, {0, 2, 0}, {1, 2, 0}}, {{2, 2, 0}, {3, 2, 0}, {3, 2, 0}}}, false);
    writer.AddCollisionMesh(tools::WriteCollisionMesh({{{{-5, -1, -5}, {-5, -1, 5}, {5, -1, 5}}}}));
    writer.AddEntity("Route").Spline("spline3", 0);
    const tools::RgbaImage frame = ShowScene(dir, writer.Write());
    EXPECT_GT(CountColour(frame, 0xFF, 0xE0, 0x30), 100) << "the closed route";
    EXPECT_GT(CountColour(frame, 0x30, 0xE0, 0xFF), 20) << "the open path";
    EXPECT_GT(CountColour(frame, 0x40, 0xC0, 0x40), 100) << "the collision mesh";
    fs::remove_all(dir);
}

// One entity names a square model of both faces, white, placed 2 units up; nothing else is drawn.
TEST(SceneModeTest, DrawsTheModelsItsEntitiesName)
{
    const fs::path dir = fs::temp_directory_path() / ("scene_mode_models_" + std::to_string(::getpid()));
    tools::MeshInput square;
    square.positions = {{-3, 0, -3}, {3, 0, -3}, {3, 0, 3}, {-3, 0, 3}};
    square.normals.assign(4, {0, 1, 0});
    square.indices = {0, 1, 2, 0, 2, 3};
    tools::MaterialInput white;
    white.faces = 3;
    white.definitions = {tools::MaterialLayerDefinition{}};
    white.slots[tools::MaterialInput::kLayer0] = 0;
    tools::ResourceWriter models;
    const std::uint32_t material = models.AddMaterial(tools::WriteMaterial(white));
    models.AddModel("square", -1, models.AddMesh(tools::WriteMesh(square).record), {material});
    tools::SceneWriter writer;
    writer.SetModelBlock(models.Write());
    writer.AddEntity("Static Model").Model("model", 0).Vector("pos", {0, 2, 0});
    const tools::RgbaImage frame = ShowScene(dir, writer.Write());

    int lit = 0;
    for (std::size_t i = frame.pixels.size() / 4; i + 3 < frame.pixels.size(); i += 4)
        lit += frame.pixels[i] > 0x60 && frame.pixels[i + 1] > 0x60 && frame.pixels[i + 2] > 0x60;
    EXPECT_GT(lit, 1000) << "the square's pixels below the status line";
    fs::remove_all(dir);
}

}  // namespace
