#pragma once
// The mouse capture. A window holds the mouse while a button pressed in it is down (the SDL
// window behind it does, so the button's release comes to it wherever the mouse is). The
// capture ends quietly with the release of the last button; when the window loses the focus
// first, or another window takes the mouse, the window gets WM_CAPTURECHANGED, naming the window
// that took the mouse (null for none), so that it can let go of the buttons it saw go down.
// WM_CAPTURECHANGED is posted rather than sent, so that it comes after the button messages
// already queued for the window.

#include "user32/state.h"

namespace platform::user32 {

// A mouse button (MK_LBUTTON, MK_MBUTTON or MK_RBUTTON) went down or up in the window. Called by
// the owner thread as it reads the event, the lock not held.
void NoteCaptureButton(HWND window, WPARAM button, bool down);

// The thread's windows lose the keyboard focus: the capture ends. Returns the window that held
// it (null for none), which must then get WM_CAPTURECHANGED through PostCaptureLoss. Lock held.
HWND EndCaptureLocked(ThreadState& owner);

void PostCaptureLoss(HWND loser, HWND taker);

}  // namespace platform::user32
