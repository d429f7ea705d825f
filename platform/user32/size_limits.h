#pragma once
// Size limits of windows with a sizing frame and of overlapped windows. Before such a window
// is sized its procedure is asked for them with WM_GETMINMAXINFO, starting from the system's
// defaults: when it is created, when a size change reaches DefWindowProcW's
// WM_WINDOWPOSCHANGING, and when its user drags its SDL window to a new size. The SDL window
// takes them too, so that the desktop holds a drag within them. While the SDL window is full
// screen it has no frame to limit and nothing is asked. Each runs on the window's owner thread,
// the lock not held.

#include <optional>

#include "user32/state.h"

namespace platform::user32 {

// The window's limits as its procedure gives them; none for a window without limits or gone.
std::optional<MINMAXINFO> QuerySizeLimits(HWND handle);

// An outer size held within the limits; a minimised window may stay below the minimum.
void ClampToSizeLimits(const MINMAXINFO& limits, LONG& width, LONG& height, bool iconic);

// DefWindowProcW's part in a position change: the new size within the limits.
void KeepWithinSizeLimits(HWND handle, WINDOWPOS& pos);

}  // namespace platform::user32
