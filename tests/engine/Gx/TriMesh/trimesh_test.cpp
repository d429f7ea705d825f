// Triangle meshes and the primitive shapes on the recording backend: creation limits and
// forms, what a draw records (blend, depth, triangles) and the vertices it writes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Gx/BasicDraw/State.h"
#include "Gx/Context/ThreadContext.h"
#include "Gx/DisplayList/DisplayList.h"
#include "Gx/Primitive/GfxPrimitives.h"
#include "Gx/TriMesh/TriMesh.h"
#include "Win/Os/Exception.h"
#include "d3d11/recording.h"
#include "support/error_text.h"

namespace Ostrel {
namespace {

using testing::ElementsAre;

using testsupport::ErrorOf;

// Makes white vertices that differ only in x, which equals their index. The alpha decides whether
// a static mesh built from them counts as translucent.
std::vector<TriMesh::Vertex> Vertices(std::uint32_t count, float alpha = 1.0f)
{
    std::vector<TriMesh::Vertex> vertices(count, TriMesh::Vertex{0, 0, 0, 0, 0, 1, 1, 1, alpha});
    for (std::uint32_t i = 0; i < count; ++i)
        vertices[i].x = float(i);
    return vertices;
}

// Runs each test on a thread context over the recorder and turns recorded state objects into
// stable names. "depth 2" tests and writes, "depth 1" tests without writing and "depth 0" is off,
// while "blend 0", "blend 1" and "blend 2" are opaque, alpha and additive.
class TriMeshTest : public testing::Test {
protected:
    void SetUp() override
    {
        platform::d3d11::InstallBackend(recorder);
        context = Gx::ThreadContext::MakeRef();
        // BasicDraw makes its depth states with writes, without, off, and its blend states
        // opaque, alpha, additive.
        int depth = 2, blend = 0;
        // The numbering rests on the order in which the states are created: depth counts down from
        // 2 and blend counts up from 0. Reordering their creation in BasicDraw would break the
        // expectations of the tests.
        for (const std::string& line : recorder->Log()) {
            const std::string name = line.substr(0, line.find(' '));
            if (line.starts_with("DepthStencilState#"))
                stateIndex[name] = "depth " + std::to_string(depth--);
            if (line.starts_with("BlendState#"))
                stateIndex[name] = "blend " + std::to_string(blend++);
        }
        // Drops the calls made during set-up, so that the first Submit() reports its own frame
        // alone.
        recorder->ClearLog();
        identity.Identity();
        identity2D.Identity();
    }
    void TearDown() override
    {
        context.reset();
        platform::d3d11::InstallBackend(nullptr);
    }

    // The draws and the blend and depth states set by the frame's execution.
    std::vector<std::string> Submit()
    {
        // Executes the recorded commands, which is when the calls on the deferred context reach
        // the log.
        context->Submit();
        std::vector<std::string> calls;
        for (const std::string& line : recorder->Log()) {
            if (!line.starts_with("Deferred"))
                continue;
            // Cuts off the leading context word, leaving the call's name and arguments.
            const std::string call = line.substr(line.find(' ') + 1);
            if (call.starts_with("Draw"))
                calls.push_back(call);
            for (const char* prefix : {"OMSetBlendState(", "OMSetDepthStencilState("})
                if (call.starts_with(prefix)) {
                    // Takes the first argument, the text between the bracket and the next comma or
                    // closing bracket, and looks up its name. A state not seen in SetUp comes out
                    // as an empty string.
                    const std::size_t open = call.find('(') + 1;
                    calls.push_back(stateIndex[call.substr(open, call.find_first_of(",)", open) - open)]);
                }
        }
        recorder->ClearLog();
        // Resets the list and starts a new frame for each GPU client, so that a test can draw and
        // submit several times.
        context->GetDisplayList().Reset();
        for (unsigned client = 0; client < context->GetGlobalContext()->GetGpuClientCount(); ++client)
            context->GetGlobalContext()->GetGpuClient(client).beginFrame(context->GetClientThreadData(client));
        return calls;
    }

    std::shared_ptr<platform::d3d11::Recorder> recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<Gx::ThreadContext> context;
    // Maps a recorded object's name to its "depth n" or "blend n" label.
    std::map<std::string, std::string> stateIndex;
    Xfm<3, float> identity;
    Xfm<2, float> identity2D;
};

TEST_F(TriMeshTest, SizeLimits)
{
    const auto many = Vertices(65537);
    // 65536 vertices are just allowed. 21845 triangles make 65535 indices, the largest multiple of
    // three within the limit.
    EXPECT_EQ(TriMesh::Create(65536, many.data(), 21845, nullptr)->GetIndexCount(), 65535u);
    EXPECT_EQ(ErrorOf([&] { TriMesh::Create(65537, many.data(), 1, nullptr); }),
              "Attempt to create TriMesh with 65537 verts and 3 indices.  Only 65536 of each are allowed");
    // 21846 triangles make 65538 indices. The limit applies to indices as well as vertices, and to
    // static meshes as well as dynamic ones.
    EXPECT_EQ(ErrorOf([&] { TriMesh::CreateStatic(3, many.data(), 21846, nullptr); }),
              "Attempt to create TriMesh with 3 verts and 65538 indices.  Only 65536 of each are allowed");
    EXPECT_EQ(ErrorOf([] { TriMesh::CreateStatic(3, nullptr, 1, nullptr); }), "TriMesh::CreateStatic() needs vertices");
}

TEST_F(TriMeshTest, FormsIndicesAndPacking)
{
    const auto three = Vertices(3);
    // Without given indices the mesh numbers them 0, 1, 2 and so on, and clamps each to the last
    // vertex. Twelve indices over three vertices therefore end in a run of 2s.
    const auto generated = TriMesh::Create(3, three.data(), 4, nullptr);
    EXPECT_THAT(std::vector<std::uint16_t>(generated->GetIndices(), generated->GetIndices() + 12),
                ElementsAre(0, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2));
    // 0x10001 keeps its low 16 bits and becomes 1, 7 is past the end and becomes 2, and 2 stays.
    const std::uint32_t given[3] = {0x10001, 7, 2};  // low 16 bits, then clamped to the last vertex
    const auto explicitIndices = TriMesh::Create(3, three.data(), 1, given);
    EXPECT_THAT(std::vector<std::uint16_t>(explicitIndices->GetIndices(), explicitIndices->GetIndices() + 3),
                ElementsAre(1, 2, 2));

    // Packing flips v, so 0.25 becomes 0.75, and limits the colours to 0 to 1 before scaling them
    // to bytes. Red 2.0 gives 0xFF, green 0.5 gives 127.5 cut to 0x7F, and blue -1.0 gives 0. Red
    // is the lowest byte of the packed value and alpha the highest.
    TriMesh::Vertex vertex = {1, 2, 3, 0.25f, 0.25f, 2.0f, 0.5f, -1.0f, 1.0f};
    const auto packed = TriMesh::Create(1, &vertex, 0, nullptr);
    BasicDraw::Vertex out;
    std::memcpy(&out, packed->GetPackedVertices(), sizeof out);
    EXPECT_FLOAT_EQ(out.v, 0.75f);
    EXPECT_EQ(out.colour, 0xFF007FFFu);

    struct Case {
        bool dynamic;
        std::uint32_t vertices;
        std::uint32_t triangles;
        float alpha;
        bool gpu;
        bool translucent;
    };
    // A static mesh moves to GPU buffers from 256 vertices or 256 triangles, either being enough,
    // while a dynamic one stays in memory at 300 of both. A dynamic mesh counts as translucent
    // even with opaque vertices, a static one only when its vertices' alpha calls for it.
    const Case cases[] = {
        {true, 300, 300, 1, false, true}, {false, 255, 255, 1, false, false}, {false, 256, 1, 1, true, false},
        {false, 3, 256, 1, true, false},  {false, 3, 1, 0.5f, false, true},
    };
    for (const Case& c : cases) {
        const auto vertices = Vertices(c.vertices, c.alpha);
        const auto mesh = c.dynamic ? TriMesh::Create(c.vertices, vertices.data(), c.triangles, nullptr)
                                    : TriMesh::CreateStatic(c.vertices, vertices.data(), c.triangles, nullptr);
        EXPECT_EQ(mesh->InGpuBuffers(), c.gpu) << c.vertices << " " << c.triangles;
        EXPECT_EQ(mesh->IsTranslucent(), c.translucent) << c.vertices << " " << c.triangles;
    }
    const auto gpu = TriMesh::CreateStatic(256, Vertices(256).data(), 1, nullptr);
    // There is no copy in memory to change for such a mesh, so SetVertices throws instead of
    // dropping the update.
    EXPECT_THAT(ErrorOf([&] { gpu->SetVertices(0, 1, three.data()); }),
                "TriMesh::SetVertices() - the mesh keeps its vertices only in GPU buffers");
}

TEST_F(TriMeshTest, BlendAndDepthFollowAlphaFlagsAndTranslucency)
{
    // The vertices are a temporary that dies with this statement, so the mesh must have its own
    // copy by then.
    const auto opaque = TriMesh::CreateStatic(3, Vertices(3).data(), 1, nullptr);
    const auto dynamic = TriMesh::Create(3, Vertices(3).data(), 1, nullptr);
    struct Case {
        // A pointer to the test's own reference, so the table adds nothing to the mesh's reference
        // count.
        const Reference<TriMesh>* mesh;
        bool threeD;
        std::uint32_t alpha;
        std::uint32_t flags;
        const char* blend;
        const char* depth;
    };
    // Flag 1 asks for additive blending, and flag 2 draws a translucent mesh as opaque. A draw
    // alpha below 255 still wins over flag 2 and blends. Each blended 3D case also stops writing
    // depth, and the 2D draw turns depth off.
    const Case cases[] = {
        {&opaque, true, 255, 0, "blend 0", "depth 2"},  {&opaque, true, 128, 0, "blend 1", "depth 1"},
        {&opaque, true, 255, 1, "blend 2", "depth 1"},  {&dynamic, true, 255, 0, "blend 1", "depth 1"},
        {&dynamic, true, 255, 2, "blend 0", "depth 2"}, {&dynamic, true, 128, 2, "blend 1", "depth 1"},
        {&opaque, false, 255, 0, "blend 0", "depth 0"},
    };
    for (const Case& c : cases) {
        if (c.threeD)
            (*c.mesh)->Draw(identity, nullptr, 0xFFFFFF, c.alpha, 0, 1, c.flags);
        else
            (*c.mesh)->Draw2D(identity2D, nullptr, 0xFFFFFF, c.alpha, 0, 1, c.flags);
        const auto calls = Submit();
        // Contains is used because a frame may set further states besides those of this draw.
        EXPECT_THAT(calls, testing::Contains(c.blend)) << c.alpha << " " << c.flags;
        EXPECT_THAT(calls, testing::Contains(c.depth)) << c.alpha << " " << c.flags;
    }
}

TEST_F(TriMeshTest, TriangleRangesAndHeldReferences)
{
    const auto memory = TriMesh::Create(3, Vertices(3).data(), 4, nullptr);
    const auto gpu = TriMesh::CreateStatic(300, Vertices(300).data(), 4, nullptr);
    // Neither of these draws may record a command: the first starts at triangle 5 of a mesh that
    // has 4, and the second has alpha 0.
    memory->Draw(identity, nullptr, 0xFFFFFF, 255, 5, 1, 0);
    memory->Draw(identity, nullptr, 0xFFFFFF, 0, 0, 4, 0);
    EXPECT_EQ(context->GetDisplayList().CommandCount(), 0u);
    // Ten triangles are asked for from triangle 2, but only two are left, so the recorded draw has
    // 6 indices.
    memory->Draw(identity, nullptr, 0xFFFFFF, 255, 2, 10, 0);
    // The display list holds the mesh until the frame has been executed, so a caller may let go of
    // it straight after drawing. The count is 2 while the list holds it and 1 again after
    // Submit().
    EXPECT_EQ(context->GetDisplayList().HeldReferenceCount(), 1u);
    EXPECT_EQ(memory->referenceCount, 2);
    EXPECT_THAT(Submit(), testing::Contains("DrawIndexed(6, 0, 0)"));
    EXPECT_EQ(memory->referenceCount, 1);
    gpu->Draw(identity, nullptr, 0xFFFFFF, 255, 2, 10, 0);
    // For the same range, the mesh in GPU buffers is expected to draw all four of its triangles,
    // 12 indices from index 0.
    EXPECT_THAT(Submit(), testing::Contains("DrawIndexedInstanced(12, 1, 0, 0, 0)"));
}

// The vertices that the draws of one frame read from basic drawing's dynamic buffer.
class VertexCapture {
public:
    // Finds the vertex buffer through the thread's current context record, so it must be made
    // after the fixture's context and on the same thread. The observer then copies the whole
    // buffer at each draw, and each copy replaces the one before.
    VertexCapture(platform::d3d11::Recorder& recorder) : m_recorder(recorder)
    {
        auto* state = static_cast<BasicDraw::ThreadState*>(ThreadContextRecord::Current()->basicDrawState);
        m_buffer = state->vertexBuffer.Get();
        recorder.SetDrawObserver([this] {
            const auto bytes = m_recorder.Contents(m_buffer);
            vertices.resize(bytes.size() / sizeof(BasicDraw::Vertex));
            std::memcpy(vertices.data(), bytes.data(), vertices.size() * sizeof(BasicDraw::Vertex));
        });
    }
    // The observer refers to this object, so it has to be removed before the object goes.
    ~VertexCapture() { m_recorder.SetDrawObserver(nullptr); }

    std::vector<BasicDraw::Vertex> vertices;

private:
    platform::d3d11::Recorder& m_recorder;
    // Borrowed from basic drawing's thread state without a reference of its own, so the context
    // must outlive the capture.
    ID3D11Buffer* m_buffer;
};

TEST_F(TriMeshTest, DrawWritesTransformedTintedVertices)
{
    VertexCapture capture(*recorder);
    Xfm<2, float> placement;
    placement.Identity();
    placement.t = {0, -360};
    // The quad is centred on the placement. Its width of 2560 gives x from -1280 to 1280, and its
    // height of 304 around y = -360 gives -512 to -208.
    GfxPrimitives::DrawQuad2D(placement, 2560, 304, nullptr, 0x804020, 128);
    Submit();
    // The capture holds the whole buffer, so it may have more entries than the quad. The quad's
    // corners are the first four.
    ASSERT_GE(capture.vertices.size(), 4u);
    // Comparing the extremes leaves the test independent of the order in which the corners are
    // written.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (int i = 0; i < 4; ++i) {
        minX = std::min(minX, capture.vertices[i].x);
        maxX = std::max(maxX, capture.vertices[i].x);
        minY = std::min(minY, capture.vertices[i].y);
        maxY = std::max(maxY, capture.vertices[i].y);
        // White vertices times the colour 0x804020 with alpha 128: bytes r, g, b, a.
        EXPECT_EQ(capture.vertices[i].colour, 0x80204080u);
    }
    EXPECT_FLOAT_EQ(minX, -1280);
    EXPECT_FLOAT_EQ(maxX, 1280);
    EXPECT_FLOAT_EQ(minY, -512);
    EXPECT_FLOAT_EQ(maxY, -208);
}

TEST_F(TriMeshTest, LargeDynamicMeshIsSplitNotOverrun)
{
    VertexCapture capture(*recorder);
    const auto big = TriMesh::Create(20000, Vertices(20000).data(), 20000, nullptr);
    // 20000 triangles need 60000 indices, which have to be spread over several draws of at most
    // kMaxIndices each.
    big->Draw(identity, nullptr, 0xFFFFFF, 255, 0, 20000, 0);
    const auto calls = Submit();
    std::uint32_t drawn = 0;
    for (const std::string& call : calls)
        if (call.starts_with("DrawIndexed(")) {
            unsigned count = 0;
            std::sscanf(call.c_str(), "DrawIndexed(%u", &count);
            EXPECT_LE(count, BasicDraw::kMaxIndices);
            drawn += count;
        }
    // The parts must add up to the whole mesh, so a triangle lost or repeated where the mesh is
    // split shows up here.
    EXPECT_EQ(drawn, 60000u);
}

TEST(PrimitiveShapesTest, CountsShadesAndRim)
{
    std::uint32_t vertexCount, indexCount;
    // The sphere is a grid of 65 columns by 33 rows, or 2145 vertices. Its 64 x 32 cells take 6
    // indices each, 12288 in all. These shape makers fill the caller's arrays and need no context,
    // so this is a plain test.
    GfxPrimitives::SphereCounts(64, 32, vertexCount, indexCount);
    EXPECT_EQ(vertexCount, 2145u);
    EXPECT_EQ(indexCount, 12288u);
    std::vector<TriMesh::Vertex> sphere(vertexCount);
    std::vector<std::uint32_t> sphereIndices(indexCount);
    GfxPrimitives::MakeSphere(64, 32, sphere.data(), sphereIndices.data());
    EXPECT_FLOAT_EQ(sphere[32].y, -1.0f);  // the first column ends with the south pole
    // Vertices are stored column by column, 33 to each, so this is row 5 of the last column. It
    // repeats the position of column 0 with u = 1, which lets a texture run to its edge instead of
    // back to 0.
    const TriMesh::Vertex& seam = sphere[64 * 33 + 5];
    EXPECT_FLOAT_EQ(seam.u, 1.0f);
    EXPECT_FLOAT_EQ(seam.x, 0.0f);
    EXPECT_FLOAT_EQ(seam.z, sphere[5].z);
    // The first cell joins columns 0 and 1: vertices 0 and 1 are rows 0 and 1 of one, 33 and 34
    // those of the other.
    EXPECT_THAT(std::vector<std::uint32_t>(sphereIndices.begin(), sphereIndices.begin() + 6),
                ElementsAre(0, 33, 34, 0, 34, 1));

    TriMesh::Vertex box[24];
    Matrix<1, 3, float> normals[24];
    std::uint32_t boxIndices[36];
    GfxPrimitives::MakeBox({1, 1, 1}, box, normals, boxIndices);
    // About 0.789: a base of one half plus half of 1 / sqrt(3), the cosine between a face's axis
    // and a cube's diagonal. The three faces turned away keep the base of 0.5.
    const float bright = 0.5f + 0.5f / std::sqrt(3.0f);
    const float shades[6] = {bright, 0.5f, 0.5f, bright, 0.5f, bright};
    for (int f = 0; f < 6; ++f)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(box[f * 4 + c].r, shades[f], 1e-6f) << "face " << f;
    // Each face has four vertices of its own, so the second face's six indices start from vertex
    // 4.
    EXPECT_THAT(std::vector<std::uint32_t>(boxIndices + 6, boxIndices + 12), ElementsAre(4, 5, 6, 4, 6, 7));
}

TEST_F(TriMeshTest, SharedPrimitivesAfterGlobalInitialisation)
{
    // The shared shapes exist here because the fixture has made a context.
    const GfxPrimitives::GlobalState* state = GfxPrimitives::GetGlobalState();
    ASSERT_NE(state, nullptr);
    EXPECT_FALSE(state->quad->InGpuBuffers());
    EXPECT_FALSE(state->box->InGpuBuffers());
    EXPECT_FALSE(state->disc->InGpuBuffers());
    EXPECT_TRUE(state->sphere->InGpuBuffers());
    // One centre vertex and 48 on the rim.
    EXPECT_EQ(state->disc->GetVertexCount(), 49u);
    BasicDraw::Vertex rim[3];
    std::memcpy(rim, state->disc->GetPackedVertices(), sizeof rim);
    EXPECT_FLOAT_EQ(rim[1].y, 1.0f);  // the rim starts at (0, 1) and runs towards +x
    EXPECT_GT(rim[2].x, 0.0f);
    // Triangle 47, the last, starts at index 141 and closes the fan by joining rim vertex 48 back
    // to rim vertex 1.
    EXPECT_THAT(std::vector<std::uint16_t>(state->disc->GetIndices() + 141, state->disc->GetIndices() + 144),
                ElementsAre(0, 48, 1));
}

}  // namespace
}  // namespace Ostrel
