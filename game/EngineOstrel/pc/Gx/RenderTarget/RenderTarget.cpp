/*
 * Keeps the calling thread's projection and view stacks in step with its display list, and records
 * render-target commands there for later execution. Setting or popping a matrix changes the stack
 * and then records the new top, while pushing only copies. Target, viewport and clear calls go
 * through Record, which stores a small payload under the render-target client's index. The 2-D
 * helpers build on the same setters, and the size queries read the thread's first window.
 */
#include "Gx/RenderTarget/RenderTarget.h"

#include <cmath>
#include <cstring>

#include "Gx/Context/MatrixStacks.h"
#include "Gx/Context/ThreadContext.h"
#include "Gx/DisplayList/DisplayList.h"
#include "Gx/Frame/FrameWindow.h"
#include "Gx/RenderTarget/RenderTargetClient.h"
#include "Gx/RenderTarget/RenderTargetPayload.h"
#include "Win/Os/Exception.h"
#include "user32/metrics.h"

namespace Ostrel::Gx {

namespace {

// Every program that records render-target commands links this file, so the subsystem is
// registered before main.
const bool s_registered = (RenderTargetClient::Register(), true);

MatrixStacks& Stacks(const char* caller)
{
    return ThreadContext::Require(caller).GetMatrixStacks();
}

// Copies the payload's bytes into the display list, so the caller's object may be a temporary. The
// bytes are copied raw, so a payload has to be a plain structure, and any pointer in it is stored
// as it is.
template <class Payload>
void Record(RenderTargetCommand kind, const Payload& payload)
{
    ThreadContext& context = ThreadContext::Require("HACK_SetRenderTarget()");
    const auto* data =
        static_cast<const RenderTargetClient::ThreadData*>(ThreadContextRecord::Current()->renderTargetState);
    // The client index comes from this thread's render-target state, so without that state the
    // command couldn't be addressed to its client.
    if (data == nullptr) {
        Throw("HACK_SetRenderTarget() - no Gx::ThreadContext!");
    }
    const std::uint32_t key = kind;
    void* at = context.GetDisplayList().AddCommand(true, data->global->clientIndex, &key, 1, sizeof payload);
    std::memcpy(at, &payload, sizeof payload);
}

// Takes one 8-bit channel to the range 0 to 1. For 0xFF8000 a shift of 8 picks 0x80, and 128 / 255
// is about 0.502.
float ClearComponent(std::uint32_t colour, int shift)
{
    return float((colour >> shift) & 255) / 255.0f;
}

}  // namespace

// The reference is to the current top entry. Writing through it changes the stack but records
// nothing, and after a push it refers to the entry below the new top.
Matrix<4, 4, float>& GetProjectionMatrix()
{
    MatrixStacks& stacks = Stacks("GetProjectionMatrix()");
    return stacks.projections[stacks.projectionTop];
}

Xfm<3, float>& GetViewXfm()
{
    MatrixStacks& stacks = Stacks("GetViewXfm()");
    return stacks.views[stacks.viewTop];
}

void SetProjectionMatrix(const Matrix<4, 4, float>& projection)
{
    ThreadContext& context = ThreadContext::Require("SetProjectionMatrix()");
    MatrixStacks& stacks = context.GetMatrixStacks();
    stacks.projections[stacks.projectionTop] = projection;
    context.GetDisplayList().PushProjection(projection);
}

void SetViewXfm(const Xfm<3, float>& view)
{
    ThreadContext& context = ThreadContext::Require("SetViewXfm()");
    MatrixStacks& stacks = context.GetMatrixStacks();
    stacks.views[stacks.viewTop] = view;
    context.GetDisplayList().PushView(view);
}

void PushProjectionMatrix()
{
    MatrixStacks& stacks = Stacks("PushProjectionMatrix()");
    // The top index runs from 0 to kDepth - 1, so with 16 entries the fifteenth push succeeds and
    // the next one throws. The test comes before the copy, which would otherwise write past the
    // array.
    if (stacks.projectionTop == MatrixStacks::kDepth - 1) {
        ThrowFormat("Projection matrix stack overflow (max is %u)", MatrixStacks::kDepth);
    }
    // The copy leaves the current value unchanged, which is why nothing needs recording.
    stacks.projections[stacks.projectionTop + 1] = stacks.projections[stacks.projectionTop];
    ++stacks.projectionTop;
}

void PushViewXfm()
{
    MatrixStacks& stacks = Stacks("PushViewXfm()");
    if (stacks.viewTop == MatrixStacks::kDepth - 1) {
        ThrowFormat("View matrix stack overflow (max is %u)", MatrixStacks::kDepth);
    }
    stacks.views[stacks.viewTop + 1] = stacks.views[stacks.viewTop];
    ++stacks.viewTop;
}

void PopProjectionMatrix()
{
    ThreadContext& context = ThreadContext::Require("PopProjectionMatrix()");
    MatrixStacks& stacks = context.GetMatrixStacks();
    if (stacks.projectionTop == 0) {
        Throw("Projection matrix stack underflow");
    }
    --stacks.projectionTop;
    // The display list still holds the matrix of the level just left, so the restored one has to
    // be recorded or later draws would go on using the old one.
    context.GetDisplayList().PushProjection(stacks.projections[stacks.projectionTop]);
}

void PopViewXfm()
{
    ThreadContext& context = ThreadContext::Require("PopViewXfm()");
    MatrixStacks& stacks = context.GetMatrixStacks();
    if (stacks.viewTop == 0) {
        Throw("View matrix stack underflow");
    }
    --stacks.viewTop;
    // Recorded for the same reason as in PopProjectionMatrix.
    context.GetDisplayList().PushView(stacks.views[stacks.viewTop]);
}

// Embeds the 2-D transform in the xy plane: z passes through unchanged and x and y don't depend on
// it.
void SetViewXfm2D(const Xfm<2, float>& view)
{
    Xfm<3, float> xfm;
    xfm.basis.m[0][0] = view.basis.m[0][0], xfm.basis.m[0][1] = view.basis.m[0][1], xfm.basis.m[0][2] = 0.0f;
    xfm.basis.m[1][0] = view.basis.m[1][0], xfm.basis.m[1][1] = view.basis.m[1][1], xfm.basis.m[1][2] = 0.0f;
    xfm.basis.m[2][0] = 0.0f, xfm.basis.m[2][1] = 0.0f, xfm.basis.m[2][2] = 1.0f;
    xfm.t = {view.t.x, view.t.y, 0.0f};
    SetViewXfm(xfm);
}

// Points are row vectors, so the translation sits in row 3. With left = -400 and right = 400, x is
// scaled by 0.0025 and 400 maps to 1. Each pair of bounds has to differ, since their differences
// are divisors.
Matrix<4, 4, float> MakeOrthographic(float left, float right, float bottom, float top, float nearZ, float farZ)
{
    Matrix<4, 4, float> m = {};
    m.m[0][0] = 2.0f / (right - left);
    m.m[1][1] = 2.0f / (top - bottom);
    m.m[2][2] = 1.0f / (farZ - nearZ);
    m.m[3][0] = -(right + left) / (right - left);
    m.m[3][1] = -(top + bottom) / (top - bottom);
    m.m[3][2] = nearZ / (farZ - nearZ);
    m.m[3][3] = 1.0f;
    return m;
}

void SetPixelProjection()
{
    FrameWindow* window = GetCurrentWindow();
    if (window == nullptr) {
        return;
    }
    const float width = float(window->ClientWidth());
    const float height = float(window->ClientHeight());
    // Rounding down keeps the edges on whole numbers, so whole coordinates fall on pixel
    // boundaries. A width of 801 gives left = -401 and right = 400.
    const float left = std::floor(-width / 2.0f);
    const float bottom = std::floor(-height / 2.0f);
    SetProjectionMatrix(MakeOrthographic(left, left + width, bottom, bottom + height, 0.0f, 1.0f));
    Xfm<2, float> identity;
    SetViewXfm2D(identity.Identity());
}

void HACK_SetRenderTarget(ID3D11RenderTargetView* renderTarget, ID3D11DepthStencilView* depthStencil)
{
    Record(kRenderTargetSetTargets, SetTargetsPayload{renderTarget, depthStencil});
}

void SetViewport(float width, float height)
{
    Record(kRenderTargetViewport, ViewportPayload{width, height});
}

void ClearRenderTarget(std::uint32_t colour)
{
    // The shifts 16, 8 and 0 pick red, green and blue in that order. The fourth component is
    // alpha, and the 1.0 after the inner braces is the depth.
    Record(
        kRenderTargetClear,
        ClearPayload{{ClearComponent(colour, 16), ClearComponent(colour, 8), ClearComponent(colour, 0), 1.0f}, 1.0f});
}

void UnbindRenderTargets(bool unbind)
{
    if (unbind) {
        HACK_SetRenderTarget(nullptr, nullptr);
    }
}

int GetFullScreenWidth()
{
    // Windows reports here the client area of a maximised window on the primary monitor, which is
    // smaller than the screen's full resolution.
    return GetSystemMetrics(SM_CXFULLSCREEN);
}

int GetFullScreenHeight()
{
    return GetSystemMetrics(SM_CYFULLSCREEN);
}

FrameWindow* GetCurrentWindow()
{
    const auto windows = GetThreadWindows();
    // A thread without windows gives null, which the size queries below turn into 0 and
    // SetPixelProjection into no action.
    return windows.empty() ? nullptr : windows.front();
}

int GetWindowWidth()
{
    const FrameWindow* window = GetCurrentWindow();
    return window != nullptr ? window->ClientWidth() : 0;
}

int GetWindowHeight()
{
    const FrameWindow* window = GetCurrentWindow();
    return window != nullptr ? window->ClientHeight() : 0;
}

float GetWindowWidthF()
{
    return float(GetWindowWidth());
}

float GetWindowHeightF()
{
    return float(GetWindowHeight());
}

DisplayList& GetDisplayList()
{
    return ThreadContext::Require("GetDisplayList()").GetDisplayList();
}

}  // namespace Ostrel::Gx
