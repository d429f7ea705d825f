/*
 * Runs the demo data generator as a separate process into a folder under the system's temporary
 * directory, then checks what it wrote. One test reads the raw bytes of a texture and the text the
 * model lister prints; the other loads the generated scene in this process through the engine. The
 * engine is pointed at the folder by an environment variable, which has to be set before the scene
 * is asked for by name. Folder names carry the process id, so test processes running at once do
 * not share one.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "Gfx/Scene/Scene.h"
#include "Gfx/Spline/Spline.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

TEST(DemoData, WritesIntoAFolderItMakes)
{
    const fs::path root = fs::temp_directory_path() / ("demo_data_" + std::to_string(::getpid()));
    // Neither level exists yet, so the program has to make the parent as well as the folder
    // itself.
    const fs::path folder = root / "Build" / "DataPc";
    const testsupport::ProgramResult result = testsupport::RunProgram(std::string(DEMO_DATA) + " " + folder.string());
    EXPECT_EQ(result.status, 0) << result.output;
    std::ifstream in(folder / "demo.texture", std::ios::binary);
    const std::vector<char> texture((std::istreambuf_iterator<char>(in)), {});
    // Stops the test here on a missing or short file, as the next check reads four bytes from the
    // buffer.
    ASSERT_GE(texture.size(), 12u);
    EXPECT_EQ(std::string(texture.data(), 4), "OTEX");
    // The figure opens as the engine opens it: its rig, clip with events and materials.
    const testsupport::ProgramResult figure =
        testsupport::RunProgram(std::string(OSTREL_MODEL_LIST) + " " + (folder / "figure.model").string());
    EXPECT_EQ(figure.status, 0) << figure.output;
    EXPECT_NE(figure.output.find("model 0 \"figure\": mesh 0, rig 0"), std::string::npos) << figure.output;
    // 31 frames span 30 intervals, which at 30 per second last 1 s.
    EXPECT_NE(figure.output.find("animation 0 \"Wave\": 31 frames at 30 per second, 1 s, 3 tracks, 2 events"),
              std::string::npos)
        << figure.output;
    EXPECT_NE(figure.output.find("layer 0: texture \"demo.texture\""), std::string::npos) << figure.output;
    EXPECT_NE(figure.output.find("layer 4: texture \"figure_light.texture\""), std::string::npos) << figure.output;
    EXPECT_NE(figure.output.find("2 texture-coordinate"), std::string::npos) << figure.output;
    fs::remove_all(root);
}

// The demo scene loads as a level would, and holds every property type.
TEST(DemoData, SceneLoadsWithItsRouteMeshesAndModels)
{
    const fs::path folder = fs::temp_directory_path() / ("demo_scene_" + std::to_string(::getpid()));
    const testsupport::ProgramResult result = testsupport::RunProgram(std::string(DEMO_DATA) + " " + folder.string());
    ASSERT_EQ(result.status, 0) << result.output;
    ::setenv("OSTREL_RESOURCE_PATH", folder.c_str(), 1);
    {
        // The inner block drops this reference before the variable is unset and the folder
        // removed.
        const Ostrel::Reference<Ostrel::Scene> scene = Ostrel::Scene::GetByName("demo.lvl.scene");
        std::set<unsigned> types;
        const Ostrel::EntityData* route = nullptr;
        std::vector<Ostrel::EntityData> entities;
        // All entities are copied before any address is taken: route points into this vector, and
        // a later push_back could move its elements.
        for (std::uint32_t i = 0; i < scene->GetEntityCount(); ++i)
            entities.push_back(scene->GetEntity(i));
        for (const Ostrel::EntityData& entity : entities) {
            for (std::uint32_t p = 0; p < entity.GetPropertyCount(); ++p)
                types.insert(entity.GetProperty(p).Type());
            if (std::string(entity.GetType()) == "Route" && route == nullptr)
                route = &entity;
        }
        // Equality, not inclusion: a type missing from the scene fails, and so does one not listed
        // here.
        EXPECT_EQ(types, (std::set<unsigned>{0, 1, 2, 3, 4, 5, 6, 7, 8, 12}));
        ASSERT_NE(route, nullptr);
        EXPECT_STREQ(route->GetString("name"), "yard_patrol");
        EXPECT_EQ(route->GetFloat("speed"), 4.0f);
        const Ostrel::SplineRecord* path = route->GetSplineRecord("spline3");
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(path->closed, 1);
        Ostrel::Xfm<3, float> identity;
        identity.Identity();
        const auto spline = Ostrel::Spline::Create(path->points, path->count, path->closed != 0, identity);
        // The full circumference is 2 * pi * 6, about 37.7, so the bound leaves about 0.7 for the
        // curve's approximation.
        EXPECT_GT(spline->GetLength(), 37.0f) << "a circle of radius 6";
        EXPECT_EQ(scene->GetResource()->GetBlock().ModelCount(), 5u) << "the yard's four and the crate";
        // Index 4 follows the scene's entity order, so an entity inserted earlier changes which
        // one is checked.
        EXPECT_NE(entities[4].GetCollisionMesh("mesh"), nullptr);
    }
    ::unsetenv("OSTREL_RESOURCE_PATH");
    fs::remove_all(folder);
}

}  // namespace
