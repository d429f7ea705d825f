#pragma once
// The frame step that ends every frame of a rendering thread: it submits what the thread
// recorded, presents its windows, holds the thread's target frame rate, measures the frame,
// pumps the thread's messages and starts the next frame, running the thread's frame callbacks
// at their points. Everything it keeps lives per thread.

namespace Ostrel {

// Does nothing on a thread without an engine record. Exceptions of callbacks, of Direct3D
// calls and of the late functions (xCancelThread when the main window was closed) pass through.
void AdvanceFrame();

namespace Gx {

class ThreadContext;

// The parts of the step that need the thread's graphics context.
// Each window: bind, last-render callbacks; letterboxes; software cursors; then submission.
void FlushThread(ThreadContext& context);
// The clients' end of frame, then Flush and every window's present under the immediate lock.
// Returns the swap interval the first window presented with (0 without a window).
unsigned PresentThreadWindows(ThreadContext& context);
// Target frame time, the clients' begin of frame, the first window bound; returns whether the
// mouse is inside some window of the thread.
bool BeginThreadFrame(ThreadContext& context);

// Refresh rate := the first window's (0 without a window), then the target frame time again.
// The game window calls it when it is made or destroyed and when it reads its display's rate.
void UpdateRefreshRate(ThreadContext& context);

// 0 switches pacing off. Throws without the calling thread's graphics context, and for a
// negative rate or NaN (the setting is then unchanged).
void SetTargetFrameRate(float rate);
// The target frame time when there is one, else the measured time of the last frame. Throws
// without the calling thread's graphics context.
float GetFrameTime();

}  // namespace Gx
}  // namespace Ostrel
