// The scene lister: what it prints for a kit-made scene, and the loader's message with exit code
// 1 for a scene the engine would refuse.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "collision/CollisionMeshWriter.h"
#include "model/MeshWriter.h"
#include "model/ResourceWriter.h"
#include "scene/SceneWriter.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// Each test writes scenes into a folder of its own and runs the lister on them; the folder and its
// contents go when the test ends.
class SceneListTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() / ("scene_list_" + std::to_string(::getpid()));
        fs::create_directories(m_root);
    }
    void TearDown() override { fs::remove_all(m_root); }

    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        const fs::path path = m_root / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    // Joins stderr to stdout, so that a refusal can be matched in the same text as a listing.
    static testsupport::ProgramResult List(const std::string& file)
    {
        return testsupport::RunProgram(std::string(OSTREL_SCENE_LIST) + " " + file + " 2>&1");
    }

    // Builds a small valid scene with one entity, spline, collision mesh and model. The tests list
    // it as it is or damage a fresh copy, so the values here and the expected texts must change
    // together.
    static std::vector<std::uint8_t> Sample()
    {
        tools::MeshInput triangle;
        triangle.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        triangle.indices = {0, 1, 2};
        tools::ResourceWriter models;
        models.AddMaterial(std::vector<std::uint8_t>(40, 0));
        models.AddModel("Wall", -1, models.AddMesh(tools::WriteMesh(triangle).record), {0});
        tools::SceneWriter writer;
        // The model block is written out here, so materials, meshes and models have to be added
        // before this line.
        writer.SetModelBlock(models.Write());
        // The corners span 0 to 2 in x and z and stay at 0 in y, which gives the listed bounds (0,
        // 0, 0) - (2, 0, 2).
        writer.AddCollisionMesh(tools::WriteCollisionMesh({{{{0, 0, 0}, {0, 0, 2}, {2, 0, 0}}}}));
        // Each control point is given as in handle, position and out handle. All of them lie on
        // the x axis from 0 to 3, so the curve is a straight line and its length must be 3. The
        // false leaves it open.
        writer.AddSpline({{{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}, {{2, 0, 0}, {3, 0, 0}, {3, 0, 0}}}, false);
        // One property of each kind the test lists. Index 0 refers to the model and spline added
        // above, while -1 refers to no mesh and is listed as "none". The raw value is listed as
        // eight hex digits, 0x0000ABCD.
        writer.AddEntity("Route")
            .Integer("id", -3)
            .Float("speed", 2.5f)
            .Vector("pos", {1, 2, 3})
            .Matrix("basis", {1, 0, 0, 0, 1, 0, 0, 0, 1})
            .String("name", "gate")
            .Model("model", 0)
            .Spline("spline3", 0)
            .CollisionMesh("mesh", -1)
            .Raw("odd", 10, 0xABCD);
        return writer.Write();
    }

    fs::path m_root;
};

TEST_F(SceneListTest, ListsEntitiesPropertiesSplinesMeshesAndModels)
{
    const auto [status, listing] = List(Write("level.lvl.scene", Sample()));
    EXPECT_EQ(status, 0) << listing;
    EXPECT_THAT(listing, HasSubstr(": 1 entity, 1 spline, 1 collision mesh, 1 model\n"));
    // Matching the entity as one block also checks the count and order of the properties, which is
    // the order they were added in.
    EXPECT_THAT(listing, HasSubstr("entity 0 \"Route\": 9 properties\n"
                                   "  \"id\" integer -3\n"
                                   "  \"speed\" float 2.5\n"
                                   "  \"pos\" vector (1, 2, 3)\n"
                                   "  \"basis\" matrix (1, 0, 0) (0, 1, 0) (0, 0, 1)\n"
                                   "  \"name\" string \"gate\"\n"
                                   "  \"model\" model 0 \"Wall\"\n"
                                   "  \"spline3\" spline 0\n"
                                   "  \"mesh\" collision mesh none\n"
                                   "  \"odd\" type 10 raw 0x0000ABCD\n"));
    EXPECT_THAT(listing, HasSubstr("spline 0: 2 control points, open, 31 samples, length 3\n"
                                   "  point 0: in (0, 0, 0), position (0, 0, 0), out (1, 0, 0)\n"));
    EXPECT_THAT(listing, HasSubstr("collision mesh 0: bounds (0, 0, 0) - (2, 0, 2)\n"));
    EXPECT_THAT(listing, HasSubstr("model 0 \"Wall\"\n"));
}

TEST_F(SceneListTest, BadFileGivesTheLoadersMessage)
{
    std::vector<std::uint8_t> bytes = Sample();
    std::uint32_t splines;
    // The four bytes at offset 24 hold the position of the spline data, where the control point
    // count of spline 0 comes first. Overwriting it with 500 claims far more points than the two
    // stored.
    std::memcpy(&splines, &bytes[24], 4);
    const std::uint32_t count = 500;
    std::memcpy(&bytes[splines], &count, 4);
    const std::string file = Write("bad.lvl.scene", bytes);
    const auto [status, listing] = List(file);
    EXPECT_EQ(status, 1);
    EXPECT_THAT(listing,
                HasSubstr("ostrel_scene_list: Scene file \"" + file + "\" has spline 0 whose 500 control points at "));
    // The scene must load completely before anything is listed, so a bad spline leaves no entity
    // lines in the output.
    EXPECT_THAT(listing, testing::Not(HasSubstr("entity 0")));

    bytes = Sample();
    // Only the 128-byte header is cleared. The data after it stays, and the zeroed header can't
    // account for it.
    std::fill_n(bytes.begin(), 128, 0);
    const std::string zeroed = Write("zeroed.lvl.scene", bytes);
    const auto [refused, message] = List(zeroed);
    EXPECT_EQ(refused, 1);
    EXPECT_THAT(message,
                HasSubstr("Scene file \"" + zeroed + "\" has a 128-byte header that does not account for the "));

    const std::string none = (m_root / "none.lvl.scene").string();
    const auto [missing, text] = List(none);
    EXPECT_EQ(missing, 1);
    // The whole output is compared here, so nothing may be printed besides the message.
    EXPECT_EQ(text, "ostrel_scene_list: cannot read \"" + none + "\": No such file or directory\n");
}

}  // namespace
