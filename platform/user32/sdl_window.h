#pragma once
// The SDL window behind a top-level window, for the graphics stand-in that presents into it.

#include "wintypes/wintypes.h"

struct SDL_Window;

namespace platform {

// Null for windows without one: child and message-only windows, and top-level windows of a
// thread other than the one that owns SDL video (see user32/sdl_backing.h).
SDL_Window* SdlWindowOf(HWND window);

// Has the window's thread turn the SDL events queued so far into messages and dispatch every
// message of the window then queued, with those their dispatch posts in turn (the characters of
// keys); returns once it has, serving messages sent to the caller meanwhile. For input pushed
// from another thread that must be seen before that thread goes on. Nothing for a window that is
// gone.
void TakeInQueuedInput(HWND window);

// Whether SDL windows made from now on can hold an OpenGL context; off at start, so that
// programs that never render make no GL surfaces. The OpenGL backend turns it on.
void SetOpenGlWindows(bool enabled);

}  // namespace platform
