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

#include "model/MeshWriter.h"
#include "model/ResourceWriter.h"

namespace {

namespace fs = std::filesystem;

std::pair<int, std::string> RunLister(const std::string& file)
{
    const std::string command = std::string(OSTREL_MODEL_LIST) + " " + file + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    std::array<char, 256> buffer;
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
        mesh.indices = {0, 1, 2, 1, 3, 2};
        mesh.triangleGroups = {0, 1};
        tools::ResourceWriter writer;
        const tools::MeshRecordBytes record = tools::WriteMesh(mesh);
        writer.AddMaterial(std::vector<std::uint8_t>(40, 0));
        writer.AddMaterial(std::vector<std::uint8_t>(40, 0));
        writer.AddRig("Skeleton", std::vector<std::uint8_t>(16, 0));
        writer.AddAnimation("Idle", std::vector<std::uint8_t>(8, 0));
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
    EXPECT_THAT(listing, testing::HasSubstr("mesh 0: 4 positions, 6 fragment vertices, 2 triangles, 2 fragments, "
                                            "0 bones, box (0, 0, 0) - (2, 2, 0), radius 1.41421\n"));
    EXPECT_THAT(listing, testing::HasSubstr("streams: positions quantised, normals quantised, 1 texture-coordinate"));
    EXPECT_THAT(listing, testing::HasSubstr("fragment 1: 3 vertices, 1 triangle, stride 32, "));
    EXPECT_THAT(listing, testing::HasSubstr("rig 0 \"Skeleton\"\n"));
    EXPECT_THAT(listing, testing::HasSubstr("animation 0 \"Idle\"\n"));
}

TEST_F(ModelListTest, BadFileGivesTheLoadersMessage)
{
    std::vector<std::uint8_t> bytes = Sample();
    std::uint32_t meshTable, record;
    std::memcpy(&meshTable, &bytes[56], 4);
    std::memcpy(&record, &bytes[meshTable], 4);
    bytes[record + 60] = 9;  // fragment count
    const std::string file = Write("bad.model", bytes);
    const auto [status, listing] = RunLister(file);
    EXPECT_EQ(status, 1);
    EXPECT_THAT(listing, testing::HasSubstr("Resource file \"" + file + "\" has model 0 whose 9 material indices"));

    const auto [missing, text] = RunLister((m_root / "none.model").string());
    EXPECT_EQ(missing, 1);
    EXPECT_THAT(text, testing::HasSubstr("cannot read"));
}

}  // namespace
