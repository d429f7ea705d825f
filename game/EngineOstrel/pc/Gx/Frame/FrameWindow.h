#pragma once
// What the frame step and the size queries need of a thread's render windows. The game window
// implements it and attaches each window to the thread that created it, in creation order;
// the first attached window is the thread's current window.

#include <span>

#include "wintypes/wintypes.h"

namespace Ostrel::Gx {

class FrameWindow {
public:
    virtual ~FrameWindow() = default;

    // Binds the window's render targets, viewport and pixel projection.
    virtual void Bind() = 0;
    virtual void DrawLetterbox() = 0;
    // Whether the mouse is inside the window, as latched for this frame.
    virtual bool MouseInside() const = 0;
    // Draws the software cursor at the latched mouse position; false when the window has no
    // cursor-draw function (the frame step then skips its binding as well).
    virtual bool HasMouseCallback() const = 0;
    virtual void CallMouseCallback() = 0;
    virtual void Present(UINT syncInterval) = 0;
    // Client size in pixels.
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    // The refresh rate of the window's display in Hz, 0 when unknown.
    virtual float RefreshRate() const = 0;
};

// The calling thread's windows in creation order. A window attaches itself on the thread that
// creates it and detaches before it goes; attaching twice keeps one entry.
void AttachWindow(FrameWindow& window);
void DetachWindow(FrameWindow& window);
std::span<FrameWindow* const> GetThreadWindows();

}  // namespace Ostrel::Gx
