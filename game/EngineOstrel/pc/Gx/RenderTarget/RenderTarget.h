#pragma once
// Per-thread drawing state while a frame is recorded: the projection and view stacks, the
// render-target, viewport and clear commands that the "RenderTarget" GPU client executes, the
// pixel projection of 2-D screens, and size queries. Everything acts on the calling thread's
// graphics thread context and records into its display list; draws recorded later use the
// projection and view current when they are recorded.

#include <cstdint>

#include "Win/Math/Matrix.h"
#include "Win/Math/Xfm.h"
#include "d3d11/d3d11.h"

namespace Ostrel::Gx {

class DisplayList;
class FrameWindow;

// Matrix stacks. These need the calling thread's graphics thread context and throw without one.
Matrix<4, 4, float>& GetProjectionMatrix();
Xfm<3, float>& GetViewXfm();
// The top entry := the value, which the display list then records for the draws that follow.
void SetProjectionMatrix(const Matrix<4, 4, float>& projection);
void SetViewXfm(const Xfm<3, float>& view);
// The new top is a copy of the old one; nothing is recorded. Throws "Projection matrix stack
// overflow (max is 16)" (or "View ...") when all sixteen entries are in use.
void PushProjectionMatrix();
void PushViewXfm();
// Throws "Projection matrix stack underflow" (or "View ...") at the bottom entry; otherwise the
// restored top is recorded. A failed push or pop changes nothing.
void PopProjectionMatrix();
void PopViewXfm();
// SetViewXfm with basis rows (a, b, 0), (c, d, 0), (0, 0, 1) and translation (tx, ty, 0).
void SetViewXfm2D(const Xfm<2, float>& view);

// Orthographic projection over the box, in the engine's row-vector convention.
Matrix<4, 4, float> MakeOrthographic(float left, float right, float bottom, float top, float nearZ, float farZ);
// One unit per pixel of the current window, origin at its centre (half a pixel right or up of
// it for an odd width or height), y up, depth 0 to 1; the view becomes the identity. Does
// nothing without a current window.
void SetPixelProjection();

// Render-target commands, recorded as barriers with one key word, the kind. Each throws
// "HACK_SetRenderTarget() - no Gx::ThreadContext!" without a graphics thread context.
enum RenderTargetCommand : std::uint32_t {
    kRenderTargetSetTargets = 0,
    kRenderTargetViewport = 1,
    kRenderTargetClear = 2,
};
// The views are not counted: the caller keeps them alive until the frame has been executed.
void HACK_SetRenderTarget(ID3D11RenderTargetView* renderTarget, ID3D11DepthStencilView* depthStencil);
void SetViewport(float width, float height);
// Colour as 0xRRGGBB; alpha and depth 1.
void ClearRenderTarget(std::uint32_t colour);
// With the flag set, binds no render target and no depth buffer.
void UnbindRenderTargets(bool unbind);

// Queries.
int GetFullScreenWidth();
int GetFullScreenHeight();
// The calling thread's first window, or null.
FrameWindow* GetCurrentWindow();
// The current window's client size, 0 without one.
int GetWindowWidth();
int GetWindowHeight();
float GetWindowWidthF();
float GetWindowHeightF();
// The calling thread's display list; needs its graphics thread context.
DisplayList& GetDisplayList();

}  // namespace Ostrel::Gx
