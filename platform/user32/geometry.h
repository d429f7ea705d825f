#pragma once
// Frames, client areas and window positions, shared by creation, SetWindowPos and the SDL events.

#include <optional>

#include "user32/state.h"

namespace platform::user32 {

// Thickness of the frame that a style gives each side of the client area.
RECT FrameInsets(DWORD style);

// Height of a window caption.
int CaptionHeight();

// Size of the client area: the window's size less its frame, 0 x 0 while minimised.
int ClientWidth(const Window& window);
int ClientHeight(const Window& window);

// Top-left of a window's client area on the screen (the screen's origin for null). Lock held.
POINT ClientOriginLocked(HWND handle);

bool IsChild(const Window& window);

// One change of position, size, visibility or minimised state, with the WM_WINDOWPOSCHANGING
// and WM_WINDOWPOSCHANGED that go with it; on the owner thread, the lock not held.
struct PositionChange {
    HWND insertAfter = nullptr;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    std::optional<bool> iconic;
};
BOOL ChangePosition(HWND handle, PositionChange change);

}  // namespace platform::user32
