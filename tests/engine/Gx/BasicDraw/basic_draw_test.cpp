// BasicDraw's call stream on the recording backend: the immediate path at its buffer limits,
// instanced chunks, state filtering, sort barriers, and the packing of matrices and colours.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "Gx/BasicDraw/BasicDraw.h"
#include "Gx/BasicDraw/ObjectTable.h"
#include "Gx/Context/ThreadContext.h"
#include "Gx/Device/D3d.h"
#include "Gx/DisplayList/DisplayList.h"
#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "Win/Os/Exception.h"
#include "Win/Thread/FrameCallback.h"
#include "Win/Thread/ThreadContextRecord.h"
#include "d3d11/recording.h"
#include "support/recording/recorded_frame_test.h"

namespace Ostrel::BasicDraw {
namespace {

using testing::ElementsAre;

// Payload of an immediate command. It is copied bytewise into the command and out again, so it
// must stay trivially copyable.
struct Request {
    std::uint32_t vertices;
    std::uint32_t indices;
};

// The base vertex given to each Write call, in order of execution. It is a global because Write is
// a plain function; SetUp empties it, but several submits within one test add to the same list.
std::vector<std::uint16_t> g_bases;

// Writes its vertices and indices 0, 1, 2, ... offset by the base vertex.
void Write(const void* extra, const InstanceBlock&, ThreadState& state)
{
    Request request;
    std::memcpy(&request, extra, sizeof request);
    // The allocation may first draw and restart full buffers, so the base vertex is known only
    // once it returns and indices cannot be prepared earlier.
    const Geometry out = AllocateGeometry(state, request.vertices, request.indices);
    g_bases.push_back(out.baseVertex);
    for (std::uint32_t i = 0; i < request.vertices; ++i)
        out.vertices[i] = {float(i), 0, 0, 0, 0, 0xFFFFFFFFu};
    // Indices run round the request's own vertices: 4 vertices and 6 indices at base 0 give 0, 1,
    // 2, 3, 0, 1. Without vertices the divisor is 1, which avoids a division by zero.
    for (std::uint32_t i = 0; i < request.indices; ++i)
        out.indices[i] = static_cast<std::uint16_t>(out.baseVertex + i % (request.vertices ? request.vertices : 1));
}

InstanceBlock Block()
{
    InstanceBlock block;
    block.transform.Identity();
    block.textureSlice = 0;
    block.colour = 0xFFFFFFFFu;
    return block;
}

class BasicDrawTest : public testsupport::RecordedFrameTest {
protected:
    void SetUp() override
    {
        g_bases.clear();
        RecordedFrameTest::SetUp();
    }

    // Records one command and fills the payload room that AddCommand returns. Write reads it only
    // when the list is submitted, so copying afterwards is in time. An invalid key throws before
    // the copy.
    void Immediate(const Key& key, Request request)
    {
        void* extra = AddCommand(key, Block(), Write, sizeof request);
        std::memcpy(extra, &request, sizeof request);
    }
};

TEST_F(BasicDrawTest, ImmediateGroupIsOneDraw)
{
    const Key key;
    Immediate(key, {4, 6});
    // The same key joins both requests into one group: 6 + 3 indices in one draw, the second
    // request starting behind the first one's 4 vertices.
    Immediate(key, {3, 3});
    EXPECT_THAT(Submit({"Draw"}), ElementsAre("DrawIndexed(9, 0, 0)"));
    EXPECT_THAT(g_bases, ElementsAre(0, 4));
}

TEST_F(BasicDrawTest, FullVertexBufferFlushesOnlyWhenExceeded)
{
    const Key key;
    // Exactly the limit still fits, so this request causes a single draw.
    Immediate(key, {kMaxVertices, 6});
    EXPECT_THAT(Submit({"Draw"}), ElementsAre("DrawIndexed(6, 0, 0)"));

    Gx::BeginThreadFrame(*context);
    Immediate(key, {kMaxVertices, 6});
    Immediate(key, {1, 3});
    // Submitted without a filter, because the order of buffer unmaps and draws against each other
    // is what matters here.
    const auto calls = Submit();
    std::vector<std::string> maps;
    for (const std::string& call : calls)
        if (call.starts_with("Unmap") || call.starts_with("Draw"))
            maps.push_back(call);
    // One vertex more: what is there is drawn, both buffers start again and the request is
    // written at the start with base vertex 0.
    // (The first is the matrix buffer's.)
    EXPECT_THAT(maps, ElementsAre(testing::EndsWith("DISCARD)"), testing::EndsWith("DISCARD)"),
                                  testing::EndsWith("DISCARD)"), "DrawIndexed(6, 0, 0)", testing::EndsWith("DISCARD)"),
                                  testing::EndsWith("DISCARD)"), "DrawIndexed(3, 0, 0)"));
    // One entry from the first submit and two from the second, where the restart puts the base
    // back to 0 instead of going on at the limit.
    EXPECT_THAT(g_bases, ElementsAre(0, 0, 0));
}

TEST_F(BasicDrawTest, IndexLimitAndOversizedRequests)
{
    const Key key;
    // The first two requests make 49149 + 3 = 49152 indices and fill the buffer exactly. The third
    // no longer fits and goes into a draw of its own after the restart.
    Immediate(key, {3, kMaxIndices - 3});
    Immediate(key, {3, 3});
    Immediate(key, {3, 4});
    EXPECT_THAT(Submit({"Draw"}), ElementsAre("DrawIndexed(49152, 0, 0)", "DrawIndexed(4, 0, 0)"));

    Gx::BeginThreadFrame(*context);
    // One vertex more than an empty buffer holds, so a restart cannot help. The error comes from
    // Submit and not from recording, since space is allocated only when the command runs.
    Immediate(key, {kMaxVertices + 1, 3});
    try {
        context->Submit();
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "BasicDraw::AllocateGeometry() - 16385 vertices and 3 indices do not fit in one "
                                   "allocation (at most 16384 and 49152)");
    }
}

TEST_F(BasicDrawTest, GroupWithoutIndicesDrawsNothing)
{
    // The first request does write vertices, but the group ends with an index count of zero and
    // its draw is left out.
    Immediate(Key{}, {4, 0});
    Immediate(Key{}, {0, 0});
    EXPECT_THAT(Submit({"Draw"}), testing::IsEmpty());
}

TEST_F(BasicDrawTest, StateIsSetOncePerChangeAndEmptyViewIsWhite)
{
    Key opaque;
    opaque.depth = kDepthTestWrite;
    Key blended = opaque;
    blended.blend = kBlendAdditive;
    blended.depth = kDepthTest;
    blended.topology = kLineList;
    Immediate(opaque, {2, 2});
    Immediate(blended, {2, 2});
    const auto calls = Submit();
    std::vector<std::string> state;
    for (const std::string& call : calls)
        if (call.starts_with("IASetPrimitiveTopology") || call.starts_with("OMSet") ||
            call.starts_with("PSSetShaderResources"))
            state.push_back(call);
    // The first group sets everything, and slot 0 gets a real view although its key names none.
    // The second changes topology, depth and blending but not the texture, so no second
    // PSSetShaderResources appears. The logged topologies are Direct3D's values, 4 for triangle
    // lists and 2 for line lists.
    EXPECT_THAT(state,
                ElementsAre("IASetPrimitiveTopology(4)", testing::StartsWith("PSSetShaderResources(0, [Shader"),
                            testing::StartsWith("OMSetDepthStencilState("), testing::StartsWith("OMSetBlendState("),
                            "IASetPrimitiveTopology(2)", testing::StartsWith("OMSetDepthStencilState("),
                            testing::StartsWith("OMSetBlendState(")));
}

TEST_F(BasicDrawTest, BarriersKeepNonOpaqueOrUnwrittenDepthInOrder)
{
    struct Case {
        std::uint8_t blend;
        std::uint8_t depth;
        bool barrier;
    };
    const Case cases[] = {{kBlendOpaque, kDepthTestWrite, false},
                          {kBlendOpaque, kDepthTest, true},
                          {kBlendOpaque, kDepthOff, true},
                          {kBlendAlpha, kDepthTestWrite, true},
                          {kBlendAdditive, kDepthOff, true}};
    for (const Case& c : cases) {
        Gx::DisplayList& list = context->GetDisplayList();
        list.Reset();
        Key key;
        key.blend = c.blend;
        key.depth = c.depth;
        // The outer two commands have equal keys. They may be grouped only if the one between them
        // is no barrier: then its key is equal too and the sizes are {3}, otherwise {1, 1, 1}. The
        // list is sorted but not submitted, so Write does not run.
        Immediate(Key{.depth = kDepthTestWrite}, {1, 0});
        Immediate(key, {1, 0});
        Immediate(Key{.depth = kDepthTestWrite}, {1, 0});
        list.Sort();
        const auto groups = list.GroupSizes();
        const std::vector<std::uint32_t> expected =
            c.barrier ? std::vector<std::uint32_t>{1, 1, 1} : std::vector<std::uint32_t>{3};
        EXPECT_EQ(std::vector<std::uint32_t>(groups.begin(), groups.end()), expected)
            << int(c.blend) << " " << int(c.depth);
        list.Reset();
    }
    EXPECT_THROW(Immediate(Key{.blend = 3}, {1, 0}), Exception);
    EXPECT_THROW(Immediate(Key{.topology = 2}, {1, 0}), Exception);
    // Each path refuses a key of the other, whose payload it would misread (the layout is
    // refused before anything reads it).
    int notALayout = 0;
    // The address of a local stands in for a layout. It must be refused by comparison alone,
    // because using it as a Direct3D object would be undefined.
    EXPECT_THROW(Immediate(Key{.layout = reinterpret_cast<ID3D11InputLayout*>(&notALayout)}, {1, 0}), Exception);
    EXPECT_THROW(AddCommand(Key{}, Block(), nullptr, 0), Exception);
    EXPECT_THROW(AddInstancedCommand(Key{}, Block(), 24, 3), Exception);
    // A refused command leaves nothing half recorded in the list.
    EXPECT_EQ(context->GetDisplayList().CommandCount(), 0u);
}

// The frame hooks take no arguments, so the texture for DrawEarly is passed through this global.
ID3D11ShaderResourceView* g_earlyView;

void DrawEarly()
{
    void* extra = AddCommand(Key{.view = g_earlyView, .depth = kDepthTestWrite}, Block(), Write, sizeof(Request));
    const Request request = {3, 3};
    std::memcpy(extra, &request, sizeof request);
}

// Whatever is drawn after the flush and before the next frame starts goes into the next
// frame's list, so its key must still name its own texture when that list executes.
TEST_F(BasicDrawTest, DrawsBetweenFlushAndFrameStartKeepTheirTextures)
{
    ID3D11Device* device = context->GetDevice().Get();
    // Two views of separate one-texel textures, so that the log can tell which draw used which.
    // Each view holds its own reference to its texture, which may therefore go out of scope inside
    // the loop.
    ComPtr<ID3D11ShaderResourceView> views[2];
    for (auto& view : views) {
        const std::uint32_t texel = 0xFFFFFFFFu;
        const D3D11_TEXTURE2D_DESC desc = {
            1, 1, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_IMMUTABLE, D3D11_BIND_SHADER_RESOURCE};
        const D3D11_SUBRESOURCE_DATA initial = {&texel, 4, 0};
        ComPtr<ID3D11Texture2D> texture;
        ASSERT_EQ(device->CreateTexture2D(&desc, &initial, texture.Put()), S_OK);
        ASSERT_EQ(device->CreateShaderResourceView(texture.Get(), nullptr, view.Put()), S_OK);
    }
    g_earlyView = views[0].Get();
    ThreadContextRecord& record = *ThreadContextRecord::Find();
    enum Window { kAfterFlush, kEndOfFrame, kAfterPump, kBeginOfFrame };
    for (const Window window : {kAfterFlush, kEndOfFrame, kAfterPump, kBeginOfFrame}) {
        // Each round registers DrawEarly at one of four points in the change of frame, then checks
        // the list of the frame that follows.
        FrameCallback node;
        if (window == kAfterFlush || window == kAfterPump)
            node.Register(window == kAfterFlush ? 1 : 0, DrawEarly);
        else if (window == kEndOfFrame)
            record.endFrameFunctions.push_back(DrawEarly);
        else
            AddBeginFrameFunction(DrawEarly);
        AdvanceFrame();
        // The hooks are taken out again whichever was used; one left behind would add another draw
        // to the next round.
        node.Unlink();
        record.endFrameFunctions.clear();
        RemoveBeginFrameFunction(DrawEarly);
        // Drops the calls made by AdvanceFrame, so that the log holds only the submit below.
        recorder->ClearLog();

        Immediate(Key{.view = views[1].Get(), .depth = kDepthTestWrite}, {3, 3});
        std::vector<std::string> calls;
        for (const std::string& call : Submit())
            if (call.starts_with("PSSetShaderResources") || call.starts_with("Draw"))
                calls.push_back(call);
        const auto bind = [](ID3D11ShaderResourceView* view) {
            return "PSSetShaderResources(0, [" + platform::d3d11::Recorder::Name(view) + "])";
        };
        // The early draw comes first with its own texture. The second starts at index 3, since
        // both share one index buffer and only the change of texture parts them.
        EXPECT_THAT(calls, ElementsAre(bind(views[0].Get()), "DrawIndexed(3, 0, 0)", bind(views[1].Get()),
                                       "DrawIndexed(3, 3, 0)"))
            << "window " << window;
    }
}

class InstancedTest : public BasicDrawTest {
protected:
    void SetUp() override
    {
        BasicDrawTest::SetUp();
        ID3D11Device* device = context->GetDevice().Get();
        const D3D11_INPUT_ELEMENT_DESC elements[] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA,
             0},
            {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"COLOR", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
        };
        layout = CreateInstancedInputLayout(device, elements, 3);
        // Three vertices of 24 bytes: 12 for the position, 8 for the texture coordinates and 4 for
        // the colour, 72 bytes or 18 floats together.
        const float vertices[18] = {};
        const std::uint16_t indices[3] = {0, 1, 2};
        vertexBuffer = D3d::CreateVertexBuffer(device, vertices, sizeof vertices);
        indexBuffer = D3d::CreateIndexBuffer(device, indices, sizeof indices);
        // The key holds plain pointers. The fixture's ComPtr members own the objects and must keep
        // them alive until the list has been submitted.
        key.layout = layout.Get();
        key.vertexBuffer = vertexBuffer.Get();
        key.indexBuffer = indexBuffer.Get();
        key.depth = kDepthTestWrite;
        // Forgets the creation calls made above.
        recorder->ClearLog();
    }

    void Instances(const Key& k, int count)
    {
        for (int i = 0; i < count; ++i)
            AddInstancedCommand(k, Block(), 24, 3);
    }

    ComPtr<ID3D11InputLayout> layout;
    ComPtr<ID3D11Buffer> vertexBuffer;
    ComPtr<ID3D11Buffer> indexBuffer;
    Key key;
};

TEST_F(InstancedTest, ChunksOf2048)
{
    // One instance more than a chunk holds, which gives a second draw with a single instance.
    Instances(key, 2049);
    EXPECT_THAT(Submit({"DrawIndexedInstanced"}),
                ElementsAre("DrawIndexedInstanced(3, 2048, 0, 0, 0)", "DrawIndexedInstanced(3, 1, 0, 0, 0)"));
}

TEST_F(InstancedTest, InstanceBufferFillsThenRestarts)
{
    const std::uint16_t indices[3] = {2, 1, 0};
    const ComPtr<ID3D11Buffer> otherIndices =
        D3d::CreateIndexBuffer(context->GetDevice().Get(), indices, sizeof indices);
    Key other = key;
    // A different index buffer splits the two groups, so the second has to find room behind the
    // 2000 records of the first.
    other.indexBuffer = otherIndices.Get();  // a batch of its own, after the first
    struct Case {
        int second;
        const char* secondMap;
        std::size_t bindings;  // a restart at record 0 needs no new binding
    };
    // With 48 more the buffer's 2048 records are filled exactly: the second group is written
    // without discarding and bound at 2000 * 56 = 112000 bytes. With 100 more it would need 2100,
    // so the buffer is discarded and filled from record 0, where it is already bound.
    const Case cases[] = {
        {48, "NO_OVERWRITE)", 2},
        {100, "DISCARD)", 1},
    };
    for (const Case& c : cases) {
        Gx::BeginThreadFrame(*context);
        Instances(key, 2000);
        Instances(other, c.second);
        const auto calls = Submit();
        std::vector<std::string> bindings;
        for (const std::string& call : calls) {
            if (call.starts_with("IASetVertexBuffers") && call.find("stride 56") != std::string::npos)
                bindings.push_back(call);
        }
        ASSERT_EQ(bindings.size(), c.bindings) << c.second;
        if (c.bindings == 2) {
            EXPECT_THAT(bindings[1], testing::HasSubstr("stride 56 offset 112000"));
        }
        const std::size_t stride = bindings[0].find(" stride 56");
        // The call may list other buffers as well, so the search goes backwards from the stride to
        // the name directly before it.
        const std::size_t name = bindings[0].rfind("Buffer#", stride);
        const std::string instanceBuffer = bindings[0].substr(name, stride - name);
        std::vector<std::string> maps;
        for (const std::string& call : calls) {
            // The comma ends the name, so that Buffer#1 does not also match Buffer#12.
            if (call.starts_with("Unmap(" + instanceBuffer + ","))
                maps.push_back(call);
        }
        ASSERT_EQ(maps.size(), 2u) << c.second;
        EXPECT_THAT(maps[0], testing::EndsWith("DISCARD)"));
        EXPECT_THAT(maps[1], testing::EndsWith(c.secondMap)) << c.second;
        EXPECT_THAT(calls, testing::Contains("DrawIndexedInstanced(3, " + std::to_string(c.second) + ", 0, 0, 0)"));
    }
}

TEST(ObjectTableTest, IdsNameTheirObjectsUntilTheListMovesOn)
{
    // Only the addresses matter. The number is large enough to make the table grow while ids are
    // being given out.
    std::vector<std::max_align_t> objects(1000);
    ObjectTable table;
    table.StartRecording(7);
    // Id 0 is kept for null, so real objects are numbered from 1.
    EXPECT_EQ(table.IdOf(nullptr), 0u);
    for (std::uint32_t i = 0; i < objects.size(); ++i)
        ASSERT_EQ(table.IdOf(&objects[i]), i + 1);
    // Growing the table kept every id.
    table.StartRecording(7);
    for (std::uint32_t i = 0; i < objects.size(); ++i) {
        EXPECT_EQ(table.IdOf(&objects[i]), i + 1);
        EXPECT_EQ(table.At(i + 1), &objects[i]);
    }
    // Another recording number empties the table and numbering starts again at 1, whereas
    // repeating 7 above kept the ids. An id is therefore good only within its own recording.
    table.StartRecording(8);
    EXPECT_EQ(table.IdOf(&objects[500]), 1u);
    EXPECT_EQ(table.At(1), &objects[500]);
    // An id not yet given out in this recording yields null, not the object that had it before.
    EXPECT_EQ(table.At(2), nullptr);
}

TEST(PackTest, MatricesBecomeShaderRows)
{
    Xfm<3, float> xfm;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            xfm.basis.m[i][j] = float(1 + i * 3 + j);
    xfm.t = {10, 11, 12};
    float rows[12];
    Gx::PackXfm(rows, xfm);
    // Each output row is a column of the basis followed by one component of the translation: the
    // first column 1, 4, 7 and then 10. PackRotation writes 0 in the fourth place.
    EXPECT_THAT(rows, ElementsAre(1, 4, 7, 10, 2, 5, 8, 11, 3, 6, 9, 12));
    Gx::PackRotation(rows, xfm);
    EXPECT_THAT(rows, ElementsAre(1, 4, 7, 0, 2, 5, 8, 0, 3, 6, 9, 0));

    Matrix<4, 4, float> projection;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            projection.m[i][j] = float(i * 4 + j);
    float packed[16];
    Gx::PackProjection(packed, projection);
    // The matrix is transposed and its third output row negated: column 2 holds 2, 6, 10, 14 and
    // arrives as -2, -6, -10, -14.
    EXPECT_THAT(packed, ElementsAre(0, 4, 8, 12, 1, 5, 9, 13, -2, -6, -10, -14, 3, 7, 11, 15));
}

TEST(PackTest, ColourComponentsAreClamped)
{
    // Red is the lowest byte and alpha the highest. Fractions are cut off and not rounded: 0.5 *
    // 255 = 127.5 becomes 0x7F, and the 0.25 below gives 63.75 and so 0x3F.
    EXPECT_EQ(PackColour(1, 0.5f, 0, 1), 0xFF007F00u | 0xFFu);
    EXPECT_EQ(PackColour(2, -1, 1.5f, 0.25f), 0x3FFF00FFu);
    // NaN fails ordinary comparisons and could slip through a clamp; it has to come out as 0.
    EXPECT_EQ(PackColour(std::numeric_limits<float>::quiet_NaN(), 1, 1, 1), 0xFFFFFF00u);
}

}  // namespace
}  // namespace Ostrel::BasicDraw
