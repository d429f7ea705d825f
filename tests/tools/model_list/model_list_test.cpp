// The model lister: what it prints for a kit-made file, and the loader's message with exit
// code 1 for a file the engine would refuse.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/AnimationWriter.h"
#include "model/MaterialWriter.h"
#include "model/MeshWriter.h"
#include "model/ResourceWriter.h"
#include "model/RigWriter.h"

namespace {

namespace fs = std::filesystem;

// Runs the model lister on files made with the kit's own writers and compares its text and exit
// code. RunLister joins the error stream to the output, so a refusal's message comes back in the
// same string as a listing, and it gives -1 when the program did not exit normally. The fixture
// keeps a folder for the process, made before each test and removed after it. Sample builds the
// one model file that both tests start from: the first lists it as it is, the second damages a
// byte of it.
std::pair<int, std::string> RunLister(const std::string& file)
{
    const std::string command = std::string(OSTREL_MODEL_LIST) + " " + file + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    std::array<char, 256> buffer;
    // Reading goes on to the end of the output before pclose waits for the program. A line longer
    // than 255 characters arrives in pieces, which the appending joins again.
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr)
        output += buffer.data();
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

class ModelListTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() / ("model_list_" + std::to_string(::getpid()));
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

    static std::vector<std::uint8_t> Sample()
    {
        tools::MeshInput mesh;
        mesh.positions = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}};
        mesh.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
        mesh.texCoords = {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}};
        // The two triangles share corners 1 and 2. As each triangle has its own group, they become
        // two fragments of 3 vertices, which is why the listing counts 6 fragment vertices for 4
        // positions.
        mesh.indices = {0, 1, 2, 1, 3, 2};
        mesh.triangleGroups = {0, 1};
        tools::ResourceWriter writer;
        const tools::MeshRecordBytes record = tools::WriteMesh(mesh);
        tools::MaterialInput stone;
        stone.name = "stone";
        stone.faces = 3;
        tools::MaterialLayerDefinition texture;
        texture.texture = "rock";
        texture.n = 2;
        // With n at 2 these are 2 * 2 matrix values and 1 more, listed as "2x2 + 1".
        texture.values = {1, 0, 0, 1, 0.5f};
        stone.definitions = {texture, tools::MaterialLayerDefinition{0x000080}};
        // Each slot holds an index into definitions or kNone. The first slot takes the texture,
        // listed as layer 0; the fifth takes the colour 0x000080, listed as the opacity: 0x80 is
        // 128, and 128 / 255 = 0.501961.
        stone.slots = {0, tools::MaterialInput::kNone, tools::MaterialInput::kNone, tools::MaterialInput::kNone,
                       1, tools::MaterialInput::kNone};
        writer.AddMaterial(tools::WriteMaterial(stone));
        // No name, faces or transform is set here, so the listing shows the defaults: an empty
        // name, front faces and "0x0 + 0".
        tools::MaterialInput paint;
        paint.definitions = {tools::MaterialLayerDefinition{0x336699}};
        paint.slots[tools::MaterialInput::kLayer4] = 0;
        writer.AddMaterial(tools::WriteMaterial(paint));
        tools::RigInput rig;
        // The number after a name is the parent's index in this list: Leg and Tail hang from Root,
        // Foot from Leg. The listing indents each bone by its depth, so Tail steps back to Leg's
        // level after Foot.
        rig.bones = {{"Root"}, {"Leg", 0, {0, -1, 0}}, {"Foot", 1, {0, -0.5f, 0.25f}}, {"Tail", 0}};
        writer.AddRig("Skeleton", tools::WriteRig(rig));
        tools::AnimationInput idle;
        idle.frameCount = 11;
        idle.framesPerSecond = 20;
        tools::AnimationTrack leg{"Leg"};
        // One position for each of the 11 frames makes the track "per frame" in the listing,
        // although the values are all the same. Tail has no keys and is listed as constant
        // throughout.
        leg.positions = std::vector<std::array<float, 3>>(11, {0, -1, 0});
        idle.tracks = {leg, tools::AnimationTrack{"Tail"}};
        // The events are given out of time order, and the listing must show Step at 0.1 s before
        // Swish at 0.25 s, each still with its own track.
        idle.events = {{0.25f, 1, "Swish"}, {0.1f, 0, "Step"}};
        writer.AddAnimation("Idle", tools::WriteAnimation(idle));
        // The material indices run against the order in which the materials were added, so a
        // listing that merely counted up would not match "materials 1 0".
        writer.AddModel("Tile", 0, writer.AddMesh(record.record), {1, 0});
        return writer.Write();
    }

    fs::path m_root;
};

TEST_F(ModelListTest, ListsModelsMeshesFragmentsRigsAnimationsAndMaterials)
{
    const std::string file = Write("tile.model", Sample());
    const auto [status, listing] = RunLister(file);
    EXPECT_EQ(status, 0) << listing;
    EXPECT_THAT(listing, testing::HasSubstr(": 1 model, 1 mesh, 1 rig, 1 animation, 2 materials\n"));
    EXPECT_THAT(listing, testing::HasSubstr("model 0 \"Tile\": mesh 0, rig 0, materials 1 0\n"));
    // The box is 2 by 2 and flat, so the radius is half its diagonal: the square root of 2, or
    // 1.41421.
    EXPECT_THAT(listing, testing::HasSubstr("mesh 0: 4 positions, 6 fragment vertices, 2 triangles, 2 fragments, "
                                            "0 bones, box (0, 0, 0) - (2, 2, 0), radius 1.41421\n"));
    EXPECT_THAT(listing, testing::HasSubstr("streams: positions quantised, normals quantised, 1 texture-coordinate"));
    EXPECT_THAT(listing, testing::HasSubstr("fragment 1: 3 vertices, 1 triangle, stride 32, "));
    EXPECT_THAT(listing, testing::HasSubstr("rig 0 \"Skeleton\": 4 bones, 4 name buckets\n"
                                            "  bone 0 \"Root\" at (0, 0, 0)\n"
                                            "    bone 1 \"Leg\" at (0, -1, 0)\n"
                                            "      bone 2 \"Foot\" at (0, -0.5, 0.25)\n"
                                            "    bone 3 \"Tail\" at (0, 0, 0)\n"));
    // Eleven frames span ten intervals: 10 / 20 per second = 0.5 s.
    EXPECT_THAT(listing, testing::HasSubstr("animation 0 \"Idle\": 11 frames at 20 per second, 0.5 s, 2 tracks, "
                                            "2 events\n"
                                            "  track 0 \"Leg\": position per frame, rotation constant, scale "
                                            "constant, scale orientation constant\n"
                                            "  track 1 \"Tail\": position constant, rotation constant, scale "
                                            "constant, scale orientation constant\n"
                                            "  event 0 \"Step\" at 0.1 s on track 0\n"
                                            "  event 1 \"Swish\" at 0.25 s on track 1\n"));
    EXPECT_THAT(listing, testing::HasSubstr("material 0 \"stone\": both faces, opacity 0.501961\n"
                                            "  layer 0: texture \"rock.texture\", wrapped, transform 2x2 + 1\n"
                                            "material 1 \"\": front faces\n"
                                            "  layer 4: colour 336699, transform 0x0 + 0\n"));
}

TEST_F(ModelListTest, BadFileGivesTheLoadersMessage)
{
    std::vector<std::uint8_t> bytes = Sample();
    // The offset of the mesh table stands at byte 56 of the file, and the table's first entry is
    // the offset of mesh 0's record. Following both keeps the test free of where the writer
    // happens to place the record.
    std::uint32_t meshTable, record;
    std::memcpy(&meshTable, &bytes[56], 4);
    std::memcpy(&record, &bytes[meshTable], 4);
    // The model still has its 2 material indices, one for each real fragment, so a count of 9 no
    // longer agrees with them. Nothing else in the file changes.
    bytes[record + 60] = 9;  // fragment count
    const std::string file = Write("bad.model", bytes);
    const auto [status, listing] = RunLister(file);
    EXPECT_EQ(status, 1);
    EXPECT_THAT(listing, testing::HasSubstr("ostrel_model_list: Resource file \"" + file +
                                            "\" has model 0 whose 9 material indices"));

    const std::string none = (m_root / "none.model").string();
    const auto [missing, text] = RunLister(none);
    EXPECT_EQ(missing, 1);
    // Compared whole, unlike the message above: nothing may be printed besides the path and the
    // system's reason.
    EXPECT_EQ(text, "ostrel_model_list: cannot read \"" + none + "\": No such file or directory\n");
}

}  // namespace
