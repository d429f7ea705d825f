#pragma once
// The mouse cursor and leave tracking. The cursor is shown while the display count is 0 or more
// and a cursor shape is set; the thread that owns SDL video applies it to the screen.

#include "user32/types.h"

int ShowCursor(BOOL show);
HCURSOR SetCursor(HCURSOR cursor);
// Only the system's arrow (instance null, IDC_ARROW) exists.
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);

// TME_LEAVE: WM_MOUSELEAVE is posted once the mouse leaves the window, at once when it is not
// over it now.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);
