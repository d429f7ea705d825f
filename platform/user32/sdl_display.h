#pragma once
// Display changes of a top-level window's SDL window for the graphics stand-in. Each runs on
// the window's owner thread, as the system's own full-screen switches do (the caller serves
// messages sent to it while it waits); false when the window has no SDL window or SDL refuses.

#include "wintypes/wintypes.h"

namespace platform {

// Full screen in a width x height display mode (refresh 0: any), or on the desktop's mode when
// the width or height is 0; or back to a window.
bool SetSdlFullscreen(HWND window, bool fullscreen, int width, int height, int refreshRate);

// The SDL window's client size.
bool SetSdlClientSize(HWND window, int width, int height);

}  // namespace platform
