// Matrix stacks, render-target commands and queries on a thread context over the recording
// backend.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "Gx/Context/ThreadContext.h"
#include "Gx/DisplayList/DisplayList.h"
#include "Gx/Frame/FrameWindow.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "Win/Os/Exception.h"
#include "d3d11/recording.h"

namespace Ostrel::Gx {
namespace {

using testing::ElementsAre;

// Attaches itself as the current window when built and detaches when destroyed, so the window
// queries and SetPixelProjection see its fixed size just for the scope of the object.
class SizedWindow final : public FrameWindow {
public:
    SizedWindow(int width, int height) : m_width(width), m_height(height) { AttachWindow(*this); }
    ~SizedWindow() override { DetachWindow(*this); }

    void Bind() override {}
    void DrawLetterbox() override {}
    bool MouseInside() const override { return false; }
    bool HasMouseCallback() const override { return false; }
    void CallMouseCallback() override {}
    void Present(UINT) override {}
    int ClientWidth() const override { return m_width; }
    int ClientHeight() const override { return m_height; }
    float RefreshRate() const override { return 60.0f; }

private:
    int m_width;
    int m_height;
};

// Each test gets its own recorder and context. The backend goes in before the context is made,
// because the context creates its device through it, and it comes out again after the context is
// gone.
class RenderTargetTest : public testing::Test {
protected:
    void SetUp() override
    {
        platform::d3d11::InstallBackend(recorder);
        context = ThreadContext::MakeRef();
    }
    void TearDown() override
    {
        context.reset();
        platform::d3d11::InstallBackend(nullptr);
    }

    DisplayList& List() { return context->GetDisplayList(); }

    // What the deferred context recorded, without the context's name.
    std::vector<std::string> Deferred() const
    {
        std::vector<std::string> calls;
        // A line counts by its prefix, and everything up to and including the first space is cut.
        // In a line without a space, find gives npos, npos + 1 wraps to 0 and the whole line is
        // kept.
        for (const std::string& line : recorder->Log()) {
            if (line.starts_with("Deferred")) {
                calls.push_back(line.substr(line.find(' ') + 1));
            }
        }
        return calls;
    }

    ComPtr<ID3D11Texture2D> MakeTexture(DXGI_FORMAT format, UINT bind)
    {
        D3D11_TEXTURE2D_DESC desc = {};
        desc.Width = 4;
        desc.Height = 4;
        desc.MipLevels = 1;
        desc.ArraySize = 1;
        desc.Format = format;
        desc.SampleDesc.Count = 1;
        desc.BindFlags = bind;
        ComPtr<ID3D11Texture2D> texture;
        EXPECT_EQ(context->GetDevice()->CreateTexture2D(&desc, nullptr, texture.Put()), S_OK);
        return texture;
    }
    ComPtr<ID3D11RenderTargetView> MakeColourView()
    {
        // The texture is just a temporary here: a Direct3D view holds a reference to its resource,
        // so the caller need keep nothing but the view.
        ComPtr<ID3D11RenderTargetView> view;
        EXPECT_EQ(context->GetDevice()->CreateRenderTargetView(
                      MakeTexture(DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET).Get(), nullptr, view.Put()),
                  S_OK);
        return view;
    }
    ComPtr<ID3D11DepthStencilView> MakeDepthView()
    {
        ComPtr<ID3D11DepthStencilView> view;
        EXPECT_EQ(context->GetDevice()->CreateDepthStencilView(
                      MakeTexture(DXGI_FORMAT_D24_UNORM_S8_UINT, D3D11_BIND_DEPTH_STENCIL).Get(), nullptr, view.Put()),
                  S_OK);
        return view;
    }

    std::shared_ptr<platform::d3d11::Recorder> recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<ThreadContext> context;
};

// Differs from the identity in one element, so reading m[0][0] is enough to tell which matrix is
// on top of a stack or stored in the list.
Matrix<4, 4, float> Scaled(float s)
{
    Matrix<4, 4, float> m;
    m.Identity();
    m.m[0][0] = s;
    return m;
}

// Takes a plain function pointer, so the stack operations can be passed by name. An operation that
// does not throw yields a text that matches no expected message, and the comparison fails.
std::string MessageOf(void (*operation)())
{
    try {
        operation();
    } catch (const Exception& e) {
        return e.what();
    }
    return "no exception";
}

TEST_F(RenderTargetTest, RenderTargetIsTheFirstGpuClient)
{
    EXPECT_EQ(context->GetGlobalContext()->GetGpuClient(1).name, "RenderTarget");
}

TEST_F(RenderTargetTest, StacksOverflowAtSixteenAndUnderflowAtTheBottom)
{
    // The bottom entry cannot be popped, so a fresh stack already underflows.
    EXPECT_EQ(MessageOf(PopProjectionMatrix), "Projection matrix stack underflow");
    EXPECT_EQ(MessageOf(PopViewXfm), "View matrix stack underflow");
    // The bottom entry plus 15 pushes fill all 16 levels and leave the top index at 15.
    for (int i = 0; i < 15; ++i) {
        PushProjectionMatrix();
        PushViewXfm();
    }
    // Set before the refused push, to prove that the failure changes neither the top index nor the
    // matrix there.
    SetProjectionMatrix(Scaled(3));
    EXPECT_EQ(MessageOf(PushProjectionMatrix), "Projection matrix stack overflow (max is 16)");
    EXPECT_EQ(MessageOf(PushViewXfm), "View matrix stack overflow (max is 16)");
    EXPECT_EQ(context->GetMatrixStacks().projectionTop, 15u);
    EXPECT_EQ(GetProjectionMatrix().m[0][0], 3.0f);
    // As many pops as pushes lead back to index 0, where the matrix is still the identity it
    // started as.
    for (int i = 0; i < 15; ++i) {
        PopProjectionMatrix();
        PopViewXfm();
    }
    EXPECT_EQ(GetProjectionMatrix().m[0][0], 1.0f);
    EXPECT_EQ(context->GetMatrixStacks().viewTop, 0u);
}

TEST_F(RenderTargetTest, PushSetPopRecordsTheSetValueAndTheRestoredOne)
{
    // A level that is pushed and popped without being set adds nothing: the count stays at the one
    // projection the list holds from the start.
    PushProjectionMatrix();
    PopProjectionMatrix();
    EXPECT_EQ(List().ProjectionCount(), 1u);

    PushProjectionMatrix();
    SetProjectionMatrix(Scaled(2));
    PopProjectionMatrix();
    // The initial entry, the set matrix and the restored one make three. The pop appends the
    // restored matrix as a new entry at index 2 and does not point back to index 0.
    ASSERT_EQ(List().ProjectionCount(), 3u);
    EXPECT_EQ(List().ProjectionAt(1).m[0][0], 2.0f);
    EXPECT_EQ(List().ProjectionAt(2).m[0][0], 1.0f);

    Xfm<3, float> moved;
    moved.Identity().t = {1, 2, 3};
    PushViewXfm();
    SetViewXfm(moved);
    EXPECT_EQ(GetViewXfm().t.y, 2.0f);
    PopViewXfm();
    ASSERT_EQ(List().ViewCount(), 3u);
    EXPECT_EQ(List().ViewAt(1).t.z, 3.0f);
    EXPECT_EQ(GetViewXfm().t.z, 0.0f);

    // The 2D transform fills the upper left of the 3D basis. The third row and column come from
    // the identity and the translation gets z = 0, so {5, 6} becomes {5, 6, 0}.
    Xfm<2, float> flat;
    flat.basis.m[0][0] = 1, flat.basis.m[0][1] = 2, flat.basis.m[1][0] = 3, flat.basis.m[1][1] = 4;
    flat.t = {5, 6};
    SetViewXfm2D(flat);
    const Xfm<3, float>& view = GetViewXfm();
    const float expected[3][3] = {{1, 2, 0}, {3, 4, 0}, {0, 0, 1}};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            EXPECT_EQ(view.basis.m[row][column], expected[row][column]);
        }
    }
    // The extra parentheses keep the commas of the template arguments and braces from splitting
    // the macro's argument.
    EXPECT_TRUE((view.t == Matrix<1, 3, float>{5, 6, 0}));
}

// x' and y' of the point (x, y, 0, 1) under the matrix.
std::pair<float, float> Project(const Matrix<4, 4, float>& m, float x, float y)
{
    // Points are row vectors, so the translation sits in row 3, and row 2 drops out because z is
    // 0. There is no division by w, which suits an orthographic matrix only.
    return {x * m.m[0][0] + y * m.m[1][0] + m.m[3][0], x * m.m[0][1] + y * m.m[1][1] + m.m[3][1]};
}

TEST_F(RenderTargetTest, PixelProjectionPutsTheOriginAtTheCentre)
{
    SetPixelProjection();  // no window: nothing happens
    EXPECT_EQ(List().ProjectionCount(), 1u);
    EXPECT_EQ(GetCurrentWindow(), nullptr);
    EXPECT_EQ(GetWindowWidth(), 0);

    struct Case {
        int width, height;
        float left, right, bottom, top;
    };
    // With an odd size the spare pixel goes to the left or the bottom, which keeps the edges
    // whole: 1279 splits into 640 left and 639 right, 719 into 360 below and 359 above.
    const Case cases[] = {
        {1280, 720, -640, 640, -360, 360},
        {1279, 720, -640, 639, -360, 360},
        {1280, 719, -640, 640, -360, 359},
    };
    for (const Case& c : cases) {
        // Lives for one pass, so each window is detached before the next one attaches.
        SizedWindow window(c.width, c.height);
        EXPECT_EQ(GetWindowWidth(), c.width);
        EXPECT_EQ(GetWindowHeightF(), float(c.height));
        SetPixelProjection();
        const Matrix<4, 4, float>& m = GetProjectionMatrix();
        EXPECT_EQ(Project(m, c.left, c.bottom), std::make_pair(-1.0f, -1.0f)) << c.width << "x" << c.height;
        EXPECT_EQ(Project(m, c.right, c.top), std::make_pair(1.0f, 1.0f)) << c.width << "x" << c.height;
        EXPECT_EQ(m.m[2][2], 1.0f);
        EXPECT_EQ(m.m[3][2], 0.0f);
        EXPECT_EQ(m.m[3][3], 1.0f);
        EXPECT_EQ(m.m[0][1], 0.0f);
        EXPECT_TRUE(GetViewXfm().t == (Matrix<1, 3, float>{0, 0, 0}));
    }
}

TEST_F(RenderTargetTest, ClearsReachTheBoundViews)
{
    auto colour = MakeColourView();
    auto depthView = MakeDepthView();
    ID3D11DepthStencilView* depth = depthView.Get();
    const std::string colourName = platform::d3d11::Recorder::Name(colour.Get());
    const std::string depthName = platform::d3d11::Recorder::Name(depth);
    // Drops what set-up and view creation logged, so that the list below holds this frame's calls
    // alone.
    recorder->ClearLog();

    HACK_SetRenderTarget(colour.Get(), depth);
    SetViewport(320, 200);
    // Each colour byte is divided by 255: 0x10 is 16 / 255 = 0.0627451, 0x20 gives 0.12549 and
    // 0x30 gives 0.188235, with alpha 1. The depth view is cleared to 1 by the same call.
    ClearRenderTarget(0x102030);
    // Without a colour view the next clear touches depth alone, so its white never shows in the
    // log.
    HACK_SetRenderTarget(nullptr, depth);
    ClearRenderTarget(0xFFFFFF);
    // The two unbinds in a row leave a single call in the log, with neither view bound.
    UnbindRenderTargets(false);
    UnbindRenderTargets(true);
    context->Submit();
    EXPECT_THAT(
        Deferred(),
        ElementsAre("OMSetRenderTargets(" + colourName + ", " + depthName + ")", "RSSetViewports(0 0 320 200 0 1)",
                    "ClearRenderTargetView(" + colourName + ", 0.0627451 0.12549 0.188235 1)",
                    "ClearDepthStencilView(" + depthName + ", 1, 1, 0)", "OMSetRenderTargets(null, " + depthName + ")",
                    "ClearDepthStencilView(" + depthName + ", 1, 1, 0)", "OMSetRenderTargets(null, null)"));
}

TEST_F(RenderTargetTest, EqualCommandsInARowCollapseIntoTheLast)
{
    auto first = MakeColourView();
    auto second = MakeColourView();
    recorder->ClearLog();
    HACK_SetRenderTarget(first.Get(), nullptr);
    HACK_SetRenderTarget(second.Get(), nullptr);
    SetViewport(1, 1);
    SetViewport(2, 2);
    // Sorting groups the four commands into two batches of two, the targets and the viewports.
    // Only the last of each batch reaches the context: the second view and the 2 x 2 viewport.
    List().Sort();
    EXPECT_THAT(std::vector<std::uint32_t>(List().BatchSizes().begin(), List().BatchSizes().end()), ElementsAre(2, 2));
    context->Submit();
    EXPECT_THAT(Deferred(),
                ElementsAre("OMSetRenderTargets(" + platform::d3d11::Recorder::Name(second.Get()) + ", null)",
                            "RSSetViewports(0 0 2 2 0 1)"));
}

TEST_F(RenderTargetTest, RecordingWithoutAThreadContextRaises)
{
    std::string message;
    // The fixture's context belongs to the test's own thread, so a new thread has none. The
    // exception must be caught inside it, since one that leaves a thread function ends the
    // program.
    std::thread other([&] {
        try {
            ClearRenderTarget(0);
        } catch (const Exception& e) {
            message = e.what();
        }
    });
    // Joining first makes the thread's write to the message visible to the check below.
    other.join();
    EXPECT_EQ(message, "HACK_SetRenderTarget() - no Gx::ThreadContext!");
}

}  // namespace
}  // namespace Ostrel::Gx
