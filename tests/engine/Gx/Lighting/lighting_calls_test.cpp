// The lighting subsystem's call stream on the recording backend: state bound once per change,
// equal keys drawn as one group, barriers, the frame delay of lighting, the constants a draw
// writes, and the model transform's normal basis.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Gx/Context/ThreadContext.h"
#include "Gx/Device/D3d.h"
#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/Lighting/State.h"
#include "Win/Thread/ThreadContextRecord.h"
#include "d3d11/recording.h"
#include "support/recording/recorded_frame_test.h"

namespace Ostrel::GfxSubsystem {
namespace {

using testing::ElementsAre;
using testing::StartsWith;

// Drives the lighting renderer through its public calls and checks the result in two ways. The
// tests queue draws with SubmitDraw, and Submit then issues them and returns the recorded calls as
// text, cut down to given prefixes where a test names some. Where the numbers matter, a capture
// object copies both constant buffers at each draw. Keys, buffers and layout come from a shared
// fixture, and the thread's lighting state is looked up through the current context record. A test
// that looks past the current frame must call BeginThreadFrame, since lighting, the model
// transform and cached constants change over there.
DrawConstants Constants()
{
    // Zero initialisation leaves all-zero matrices, so each transform gets its identity
    // explicitly. With white colour and a multiplier of 1, a test sees only the fields it changes
    // itself.
    DrawConstants c = {};
    c.model.Identity();
    c.normalBasis.Identity();
    c.texCoord.Identity();
    for (float& e : c.colour)
        e = 1.0f;
    c.alphaMultiplier = 1.0f;
    for (auto& bone : c.bones)
        bone.Identity();
    return c;
}

// Needs a live thread context with its lighting state set, because neither pointer is checked
// here.
ThreadState& State()
{
    return *static_cast<ThreadState*>(ThreadContextRecord::Current()->lightingState);
}

class LightingCallsTest : public testsupport::RecordedFrameTest {
protected:
    void SetUp() override
    {
        // The base goes first, since the lines below use the context and the recorder.
        RecordedFrameTest::SetUp();
        ID3D11Device* device = context->GetDevice().Get();
        // The contents never matter, as the tests read calls and constants rather than pixels.
        // That is why draws of 6 or 9 indices work with a buffer of three.
        const float vertex[3] = {};
        const std::uint16_t indices[3] = {};
        for (auto& buffer : vertexBuffers)
            buffer = D3d::CreateVertexBuffer(device, vertex, sizeof vertex);
        indexBuffer = D3d::CreateIndexBuffer(device, indices, sizeof indices);
        // Only the position comes from slot 0, which matches the 12-byte stride the draws pass.
        // Everything else reads slot 1, the stream the renderer binds itself, so several elements
        // can share an offset there.
        const D3D11_INPUT_ELEMENT_DESC elements[] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"NORMAL", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 1, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"BONE_INDICES", 0, DXGI_FORMAT_R8G8B8A8_UINT, 1, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"BONE_WEIGHTS", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 1, 16, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"TEXCOORD", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 1, 8, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"TEXCOORD", 1, DXGI_FORMAT_R8G8B8A8_UNORM, 1, 8, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"TANGENT", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 1, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"COLOR", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 1, 4, D3D11_INPUT_PER_VERTEX_DATA, 0},
        };
        layout = CreateInputLayout(elements, std::size(elements));
        // Whatever the setup logged is dropped, so that the exact sequences below start with the
        // test's own calls.
        recorder->ClearLog();
    }
    void TearDown() override
    {
        layout.Reset();
        RecordedFrameTest::TearDown();
    }

    // The argument picks vertex buffer 0 or 1, and all other state keeps the StateKey defaults.
    // Two calls with the same argument therefore give equal keys, which the grouping tests rely
    // on.
    StateKey Key(int vertexBuffer = 0) const
    {
        StateKey key;
        key.vertexBuffer = vertexBuffers[vertexBuffer].Get();
        key.indexBuffer = indexBuffer.Get();
        key.inputLayout = layout.Get();
        return key;
    }

    ComPtr<ID3D11Buffer> vertexBuffers[2];
    ComPtr<ID3D11Buffer> indexBuffer;
    ComPtr<ID3D11InputLayout> layout;
};

TEST_F(LightingCallsTest, RendererSetupBindsShadersBuffersAndTheLightMapSampler)
{
    SubmitDraw(Key(), Constants(), 12, 3);
    const auto calls = Submit();
    // Fatal on purpose: begin() + 7 below would run past the end of a shorter log. The eighth call
    // also keeps back() apart from the seven setup calls.
    ASSERT_GE(calls.size(), 8u);
    EXPECT_THAT(std::vector<std::string>(calls.begin(), calls.begin() + 7),
                ElementsAre(StartsWith("VSSetShader("), StartsWith("PSSetShader("),
                            StartsWith("VSSetConstantBuffers(0, [Buffer"),
                            StartsWith("PSSetConstantBuffers(0, [Buffer"), StartsWith("IASetVertexBuffers(1, [Buffer"),
                            "IASetPrimitiveTopology(4)", StartsWith("PSSetSamplers(4, [Sampler")));
    // Submission ends by clearing vertex slots 0 and 1, so neither the mesh nor the default stream
    // stays bound.
    EXPECT_EQ(calls.back(), "IASetVertexBuffers(0, [null stride 0 offset 0, null stride 0 offset 0])");
}

TEST_F(LightingCallsTest, EqualKeysSortTogetherAndBindOnce)
{
    StateKey other = Key(1);
    other.rasterizer = kCullFront;
    SubmitDraw(Key(), Constants(), 12, 3);
    SubmitDraw(other, Constants(), 12, 6);
    SubmitDraw(Key(), Constants(), 12, 9);
    // The slot number in a prefix matters: "PSSetSamplers(0" and "IASetVertexBuffers(0" leave out
    // the light map sampler at slot 4 and the default stream at slot 1, which belong to the
    // renderer setup.
    const auto calls = Submit({"PSSetShaderResources", "PSSetSamplers(0", "RSSetState", "OMSet", "IASetVertexBuffers(0",
                               "IASetIndexBuffer", "IASetInputLayout", "DrawIndexed"});
    // The draws went in as 3, 6, 9 and come out as 3, 9, 6: equal keys join up and keep their own
    // order inside the group. The first group binds everything, the second just what differs.
    EXPECT_THAT(
        calls,
        ElementsAre(StartsWith("PSSetShaderResources(0, [Shader"), StartsWith("PSSetShaderResources(1, [Shader"),
                    StartsWith("PSSetShaderResources(2, [Shader"), StartsWith("PSSetShaderResources(3, [Shader"),
                    StartsWith("PSSetShaderResources(4, [Shader"), StartsWith("PSSetSamplers(0, [Sampler"),
                    StartsWith("RSSetState("), StartsWith("OMSetDepthStencilState("), StartsWith("OMSetBlendState("),
                    StartsWith("IASetVertexBuffers(0, [Buffer"), StartsWith("IASetIndexBuffer("),
                    StartsWith("IASetInputLayout("), "DrawIndexed(3, 0, 0)", "DrawIndexed(9, 0, 0)",
                    // The second group changes the rasterizer and the vertex buffer only.
                    StartsWith("RSSetState("), StartsWith("IASetVertexBuffers(0, [Buffer"), "DrawIndexed(6, 0, 0)",
                    StartsWith("IASetVertexBuffers(0, [null")));
}

TEST_F(LightingCallsTest, BlendingOrDepthWithoutWritesKeepsSubmissionOrder)
{
    struct Case {
        std::uint8_t blend;
        std::uint8_t depth;
        bool barrier;
    };
    // Opaque blending with depth writes is the one combination that may be reordered. Changing
    // either field is enough to make a barrier.
    const Case cases[] = {{kBlendOpaque, kDepthTestWrite, false},
                          {kBlendOpaque, kDepthTest, true},
                          {kBlendAlpha, kDepthTestWrite, true},
                          {kBlendAdditive, kDepthTest, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.blend) << " " << int(c.depth));
        // Vertex buffer 1 sorts after 0: a draw of it between two of buffer 0 keeps its place
        // only as a barrier.
        StateKey middle = Key(1);
        middle.blend = c.blend;
        middle.depth = c.depth;
        SubmitDraw(Key(), Constants(), 12, 3);
        SubmitDraw(middle, Constants(), 12, 6);
        SubmitDraw(Key(), Constants(), 12, 9);
        const auto draws = Submit({"DrawIndexed"});
        if (c.barrier)
            EXPECT_THAT(draws, ElementsAre("DrawIndexed(3, 0, 0)", "DrawIndexed(6, 0, 0)", "DrawIndexed(9, 0, 0)"));
        else
            EXPECT_THAT(draws, ElementsAre("DrawIndexed(3, 0, 0)", "DrawIndexed(9, 0, 0)", "DrawIndexed(6, 0, 0)"));
        Gx::BeginThreadFrame(*context);
    }
}

// The key leaves all its views empty. Slots 0 and 4 hold the diffuse texture and the light map,
// which multiply the colour, so white is their neutral value.
TEST_F(LightingCallsTest, EmptySlotsBindWhiteOrZeroTextures)
{
    const ThreadState& s = State();
    SubmitDraw(Key(), Constants(), 12, 3);
    const auto views = Submit({"PSSetShaderResources"});
    const std::string white = platform::d3d11::Recorder::Name(s.global->whiteView.Get());
    const std::string zero = platform::d3d11::Recorder::Name(s.global->zeroView.Get());
    EXPECT_THAT(views,
                ElementsAre("PSSetShaderResources(0, [" + white + "])", "PSSetShaderResources(1, [" + zero + "])",
                            "PSSetShaderResources(2, [" + zero + "])", "PSSetShaderResources(3, [" + zero + "])",
                            "PSSetShaderResources(4, [" + white + "])"));
}

// The constant buffers as the draws of one frame read them.
class ConstantCapture {
public:
    // Later draws overwrite the same two buffers, so the contents are copied at each draw, giving
    // one entry per draw in the order of execution. The observer holds this and a reference to the
    // thread state, so the object must stay in place and the state must outlive it.
    explicit ConstantCapture(platform::d3d11::Recorder& recorder) : m_recorder(recorder)
    {
        ThreadState& s = State();
        recorder.SetDrawObserver([this, &s] {
            VertexConstants v;
            PixelConstants p;
            const auto vertexBytes = m_recorder.Contents(s.vertexConstants.Get());
            const auto pixelBytes = m_recorder.Contents(s.pixelConstants.Get());
            std::memcpy(&v, vertexBytes.data(), sizeof v);
            std::memcpy(&p, pixelBytes.data(), sizeof p);
            vertex.push_back(v);
            pixel.push_back(p);
        });
    }
    // Without this the recorder would go on calling into a destroyed object.
    ~ConstantCapture() { m_recorder.SetDrawObserver(nullptr); }

    std::vector<VertexConstants> vertex;
    std::vector<PixelConstants> pixel;

private:
    platform::d3d11::Recorder& m_recorder;
};

TEST_F(LightingCallsTest, LightingSetDuringAFrameTakesEffectFromTheNext)
{
    ConstantCapture capture(*recorder);
    Lighting red = {};
    red.ambient[0] = 1.0f;
    // Each light is a position with its radius, then a colour with its decay: here radius 4 and
    // decay 0.75. Using the third light shows that the whole array is carried over.
    red.lights[2] = {{1, 2, 3, 4}, {0.5f, 0.25f, 0.125f, 0.75f}};
    SetLighting(red);
    SubmitDraw(Key(), Constants(), 12, 3);
    Submit();
    // This call brings the lighting in. The first draw came after SetLighting and still has to
    // show the defaults.
    Gx::BeginThreadFrame(*context);
    SubmitDraw(Key(), Constants(), 12, 3);
    Submit();
    ASSERT_EQ(capture.vertex.size(), 2u);
    const Lighting defaults = DefaultLighting();
    EXPECT_EQ(capture.vertex[0].ambient[0], 0.25f);
    EXPECT_EQ(std::memcmp(capture.vertex[0].lights, defaults.lights, sizeof defaults.lights), 0);
    EXPECT_EQ(std::memcmp(capture.pixel[0].lights, defaults.lights, sizeof defaults.lights), 0);
    EXPECT_EQ(capture.vertex[1].ambient[0], 1.0f);
    EXPECT_EQ(capture.pixel[1].ambient[0], 1.0f);
    EXPECT_EQ(std::memcmp(capture.vertex[1].lights, red.lights, sizeof red.lights), 0);
    EXPECT_EQ(std::memcmp(capture.pixel[1].lights, red.lights, sizeof red.lights), 0);
}

TEST_F(LightingCallsTest, DrawWritesItsRecordPackedWithTheCameraPosition)
{
    ConstantCapture capture(*recorder);
    // With a rotation as well as a translation, the camera position is not simply the negated
    // translation, so a missing inverse would show.
    Xfm<3, float> view;
    view.YawRotation(1.0f);
    view.t = {1, 2, 3};
    context->GetDisplayList().PushView(view);
    DrawConstants c = Constants();
    c.model.t = {4, 5, 6};
    // Element m[i][j] lands at index 4 * j + i of the packed rows. This one goes to index 4, and
    // m[1][0] of the texture transform to index 1.
    c.normalBasis.m[0][1] = 0.5f;
    c.texCoord.basis.m[1][0] = 2.0f;
    c.bones[24].t = {7, 8, 9};
    c.colour[0] = 0.5f;
    c.colour[3] = 0.8f;
    c.alphaMultiplier = 0.5f;
    SubmitDraw(Key(), c, 12, 3);
    Submit();
    ASSERT_EQ(capture.vertex.size(), 1u);
    const VertexConstants& v = capture.vertex[0];
    // Rows as the shader dots them: (basis column j, translation j).
    EXPECT_THAT(std::vector<float>(v.model, v.model + 12), ElementsAre(1, 0, 0, 4, 0, 1, 0, 5, 0, 0, 1, 6));
    EXPECT_THAT(std::vector<float>(v.normalBasis, v.normalBasis + 12),
                ElementsAre(1, 0, 0, 0, 0.5f, 1, 0, 0, 0, 0, 1, 0));
    EXPECT_THAT(std::vector<float>(v.texCoord, v.texCoord + 12), ElementsAre(1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0));
    EXPECT_THAT(std::vector<float>(v.bones[24], v.bones[24] + 12), ElementsAre(1, 0, 0, 7, 0, 1, 0, 8, 0, 0, 1, 9));
    const Matrix<1, 3, float> camera = InverseXfm(view).t;
    EXPECT_THAT(std::vector<float>(v.cameraPos, v.cameraPos + 3), ElementsAre(camera.x, camera.y, camera.z));
    const PixelConstants& p = capture.pixel[0];
    // The multiplier scales alpha alone: 0.8 * 0.5 = 0.4, while red stays 0.5.
    EXPECT_THAT(std::vector<float>(p.diffuseColorAlpha, p.diffuseColorAlpha + 4), ElementsAre(0.5f, 1, 1, 0.4f));
    EXPECT_THAT(std::vector<float>(p.cameraPos, p.cameraPos + 3), ElementsAre(camera.x, camera.y, camera.z));
}

TEST_F(LightingCallsTest, PixelConstantsAreRewrittenOnlyWhenTheyChange)
{
    ConstantCapture capture(*recorder);
    // The second draw repeats the first and needs no write. The fourth does need one, although 1.0
    // was written before, because only the latest contents count: three writes for four draws.
    const float reds[] = {1.0f, 1.0f, 0.5f, 1.0f};
    for (const float red : reds) {
        DrawConstants c = Constants();
        c.colour[0] = red;
        SubmitDraw(Key(), c, 12, 3);
    }
    const std::string pixelBuffer = "Unmap(" + platform::d3d11::Recorder::Name(State().pixelConstants.Get());
    const auto pixelWrites = [&](const std::vector<std::string>& calls) {
        return std::count_if(calls.begin(), calls.end(),
                             [&](const std::string& call) { return call.starts_with(pixelBuffer); });
    };
    EXPECT_EQ(pixelWrites(Submit({"Unmap"})), 3);
    ASSERT_EQ(capture.pixel.size(), 4u);
    // A skipped write must still leave the right value in the buffer, which the count alone would
    // not show.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(capture.pixel[i].diffuseColorAlpha[0], reds[i]) << "draw " << i;

    // A new frame does not trust what the buffer held before.
    Gx::BeginThreadFrame(*context);
    // These constants equal those of the last draw, so the one write expected here is due to the
    // new frame alone.
    SubmitDraw(Key(), Constants(), 12, 3);
    EXPECT_EQ(pixelWrites(Submit({"Unmap"})), 1);
}

// Basis rows are normalised for normals only when their squared length is clearly off 1, while the
// model matrix keeps its scale. The -3 row becomes -1, so the mirroring survives in the normal
// basis too.
TEST_F(LightingCallsTest, ModelTransformNormalBasisAndMirroring)
{
    Xfm<3, float> model;
    model.Identity();
    const float slightly = std::sqrt(1.0005f);
    model.basis.m[0][0] = slightly;  // squared length 1.0005: kept
    model.basis.m[1][1] = 2.0f;      // squared length 4: halved
    model.basis.m[2][2] = -3.0f;     // negative determinant: mirrored
    SetModelTransform(model);
    const ModelTransform& stored = GetModelTransform();
    EXPECT_TRUE(stored.mirrored);
    EXPECT_EQ(stored.normalBasis.m[0][0], slightly);
    EXPECT_EQ(stored.normalBasis.m[1][1], 1.0f);
    EXPECT_EQ(stored.normalBasis.m[2][2], -1.0f);
    EXPECT_EQ(stored.model.basis.m[1][1], 2.0f);

    // The flag has to follow each new transform and not stick once set.
    model.basis.m[2][2] = 3.0f;
    SetModelTransform(model);
    EXPECT_FALSE(GetModelTransform().mirrored);
    // A new frame starts from identity.
    Gx::BeginThreadFrame(*context);
    EXPECT_EQ(GetModelTransform().model.basis.m[1][1], 1.0f);
    EXPECT_FALSE(GetModelTransform().mirrored);
}

TEST_F(LightingCallsTest, DirectionalLightStandsFarAgainstItsDirection)
{
    ConstantCapture capture(*recorder);
    // The light becomes a point light 999999 units against the direction, so (0, -1, 0) puts it at
    // y = 999999. Its radius is twice that distance, so geometry near the origin lies well inside
    // it and gets no falloff.
    SetDirectionalLight(0.1f, 0.2f, 0.3f, {0, -1, 0}, 0.7f, 0.8f, 0.9f);
    Gx::BeginThreadFrame(*context);
    SubmitDraw(Key(), Constants(), 12, 3);
    Submit();
    ASSERT_EQ(capture.vertex.size(), 1u);
    const VertexConstants& v = capture.vertex[0];
    EXPECT_THAT(std::vector<float>(v.ambient, v.ambient + 3), ElementsAre(0.1f, 0.2f, 0.3f));
    EXPECT_THAT(std::vector<float>(v.lights[0], v.lights[0] + 8),
                ElementsAre(0, 999999.0f, 0, 1999998.0f, 0.7f, 0.8f, 0.9f, 0));
    EXPECT_THAT(std::vector<float>(v.lights[1], v.lights[1] + 8), testing::Each(0.0f));
}

TEST_F(LightingCallsTest, OperationsNeedAThreadContext)
{
    // Key and Constants work without a context, so the exception can only come from SubmitDraw. It
    // is caught by hand because its text, which names the operation, is checked too.
    context.reset();
    try {
        SubmitDraw(Key(), Constants(), 12, 3);
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "GfxSubsystem::SubmitDraw() - no Gx::ThreadContext!");
    }
}

}  // namespace
}  // namespace Ostrel::GfxSubsystem
