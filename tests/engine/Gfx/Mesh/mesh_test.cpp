// Meshes as GPU geometry over the recording backend: one vertex and index buffer per fragment,
// sharing through the registry, the CPU read-backs, and the fatal error for a stream encoding
// the engine does not know.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Gfx/Mesh/Mesh.h"
#include "Gx/Context/GlobalContext.h"
#include "Win/DataFile/Manager.h"
#include "d3d11/recording.h"
#include "model/MeshWriter.h"
#include "model/ResourceWriter.h"

namespace Ostrel {
namespace {

namespace fs = std::filesystem;

// Two meshes: a quad of two fragments with normals and colours, and a single triangle.
std::vector<std::uint8_t> TwoMeshes(std::uint8_t encodingOfSecond = 1)
{
    // A square from -1 to 1 in x and y, centred on the origin, so its centre is (0, 0, 0) and its
    // radius the square root of 2.
    tools::MeshInput quad;
    quad.positions = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    quad.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    quad.colours = {{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}}};
    quad.indices = {0, 1, 2, 0, 2, 3};
    // One group number per triangle: two groups become two fragments of one triangle each.
    quad.triangleGroups = {0, 1};
    tools::MeshInput triangle;
    triangle.positions = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    triangle.indices = {0, 1, 2};
    tools::MeshRecordBytes second = tools::WriteMesh(triangle);
    // The word at byte 8 of the record is the offset of a descriptor, and the descriptor's fourth
    // byte is the encoding. Overwriting it leaves the rest of the record valid, so only the
    // encoding can be the reason for a refusal.
    std::uint32_t descriptor;
    std::memcpy(&descriptor, &second.record[8], 4);
    second.record[descriptor + 3] = encodingOfSecond;
    tools::ResourceWriter writer;
    writer.AddMesh(tools::WriteMesh(quad).record);
    writer.AddMesh(second.record);
    return writer.Write();
}

class MeshTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        m_data = fs::temp_directory_path() / ("mesh_test_" + std::to_string(::getpid()));
        fs::create_directories(m_data);
        ::setenv("OSTREL_RESOURCE_PATH", m_data.c_str(), 1);
        // The backend goes in before the context, so that buffers made through the context end up
        // in the recorder's log.
        platform::d3d11::InstallBackend(recorder);
        context = Gx::GlobalContext::MakeRefDefault();
    }
    void TearDown() override
    {
        // The context is released first; what is still registered after that was leaked by the
        // test or the engine.
        context.reset();
        EXPECT_FALSE(ResourceRegistry::TryGet()) << "a resource object was left alive";
        EXPECT_FALSE(DataFile::Manager::TryGet()) << "a data file was left open";
        platform::d3d11::InstallBackend(nullptr);
        ::unsetenv("OSTREL_RESOURCE_PATH");
        fs::remove_all(m_data);
    }

    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before a test opens it.
        std::ofstream(m_data / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Descriptions of the logged buffers in order of creation. The text up to the first space is
    // cut off, leaving only the part in braces to compare.
    std::vector<std::string> Buffers() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : recorder->Log())
            if (line.starts_with("Buffer"))
                lines.push_back(line.substr(line.find(' ') + 1));
        return lines;
    }

    fs::path m_data;
    std::shared_ptr<platform::d3d11::Recorder> recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<Gx::GlobalContext> context;
};

TEST_F(MeshTest, EachFragmentGetsImmutableVertexAndIndexBuffers)
{
    Write("quad.model", TwoMeshes());
    const Reference<Mesh> mesh = Mesh::Get(Resource::GetByName("quad.model"), 0);
    ASSERT_EQ(mesh->GetFragmentCount(), 2u);
    // Position, normal and colour: stride 28; three vertices and three indices per fragment.
    EXPECT_THAT(Buffers(), testing::ElementsAre(
                               "{84 bytes, usage 1, bind 0x1, cpu 0x0}", "{6 bytes, usage 1, bind 0x2, cpu 0x0}",
                               "{84 bytes, usage 1, bind 0x1, cpu 0x0}", "{6 bytes, usage 1, bind 0x2, cpu 0x0}"));
    // Fragment 1 is the triangle 0, 2, 3. Its vertex buffer holds just those three vertices, not
    // the mesh's four: 3 x 28 = 84 bytes.
    const Mesh::Fragment& fragment = mesh->GetFragment(1);
    EXPECT_EQ(fragment.layout.stride, 28u);
    // Six bytes for three indices means 16 bits each.
    EXPECT_FALSE(fragment.index32);
    EXPECT_NE(fragment.vertexBuffer.Get(), nullptr);
    EXPECT_THAT(std::vector<float>(mesh->GetCenter(), mesh->GetCenter() + 3), testing::ElementsAre(0, 0, 0));
    EXPECT_NEAR(mesh->GetRadius(), std::sqrt(2.0f), 1e-5f);
    EXPECT_EQ(mesh->GetTriangleCount(), 2u);
    EXPECT_EQ(mesh->GetFragmentTriangleCount(0), 1u);
    EXPECT_EQ(mesh->GetPositionCount(), 4u);
    // The centre is not the average of the corners, which would be (-1/3, 1/3). It is the middle
    // of their extent, and that runs from -1 to 1 on both axes.
    EXPECT_NEAR(mesh->GetFragmentCentre(1)[0], 0.0f, 1e-3f);
    EXPECT_NEAR(mesh->GetFragmentCentre(1)[1], 0.0f, 1e-3f);

    // Four positions of three floats each; element 3 is the x of vertex 1.
    std::vector<float> positions(12);
    mesh->DecodePositions(positions.data());
    EXPECT_NEAR(positions[3], 1.0f, 1e-3f);
    int triangle[3];
    mesh->DecodeFragmentTriangles(1, triangle);
    // The read-back gives indices into the whole mesh, not the fragment's own numbering from 0 to
    // 2.
    EXPECT_THAT(triangle, testing::ElementsAre(0, 2, 3));
}

TEST_F(MeshTest, SharedPerFileAndIndex)
{
    Write("quad.model", TwoMeshes());
    const Reference<Resource> resource = Resource::GetByName("quad.model");
    const Reference<Mesh> first = Mesh::Get(resource, 0);
    // The file name is matched without regard to case, so this must find the same mesh.
    const Reference<Mesh> again = Mesh::Get(Resource::GetByName("QUAD.model"), 0);
    const Reference<Mesh> other = Mesh::Get(resource, 1);
    EXPECT_EQ(first.Get(), again.Get());
    EXPECT_NE(first.Get(), other.Get());
    EXPECT_EQ(ResourceRegistry::LiveCount(CacheKind::Mesh), 2u);
    // Four buffers for the quad's two fragments and two for the triangle. Loading the quad a
    // second time would make it ten.
    EXPECT_THAT(Buffers(), testing::SizeIs(6));
}

TEST_F(MeshTest, AMissingMeshIsRefusedAndNothingCached)
{
    Write("quad.model", TwoMeshes());
    const Reference<Resource> resource = Resource::GetByName("quad.model");
    try {
        // The file holds meshes 0 and 1, so 2 is the first index out of range.
        Mesh::Get(resource, 2);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), "Mesh 2 of \"quad.model\" does not exist: the file has 2 meshes");
    }
    EXPECT_EQ(ResourceRegistry::LiveCount(CacheKind::Mesh), 0u);
}

TEST_F(MeshTest, BufferFailureCachesNothing)
{
    Write("quad.model", TwoMeshes());
    const Reference<Resource> resource = Resource::GetByName("quad.model");
    // The failure applies to one call only, which lets the last line load the same mesh
    // successfully and shows that the failed attempt left nothing in the way.
    recorder->FailNext("CreateBuffer", E_OUTOFMEMORY);
    EXPECT_THROW(Mesh::Get(resource, 0), Exception);
    EXPECT_EQ(ResourceRegistry::LiveCount(CacheKind::Mesh), 0u);
    EXPECT_EQ(Mesh::Get(resource, 0)->GetFragmentCount(), 2u);
}

using MeshDeathTest = MeshTest;

TEST_F(MeshDeathTest, UnknownEncodingIsFatal)
{
    // In this style the child process runs the test again from the start instead of continuing
    // from a fork, so it goes through SetUp and the Write below itself, in a folder named after
    // its own process id.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Write("bad.model", TwoMeshes(2));
    // The error ends the process with code 1 and a message on stderr; it is not an exception that
    // a caller could catch. Mesh 1 is the one whose encoding was changed to 2.
    EXPECT_EXIT(
        {
            const Reference<Resource> resource = Resource::GetByName("bad.model");
            Mesh::Get(resource, 1);
        },
        testing::ExitedWithCode(1), "Error: Unsupported mesh buffer encoding");
}

}  // namespace
}  // namespace Ostrel
