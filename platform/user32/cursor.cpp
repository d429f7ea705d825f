/*
 * Keeps one display count and one cursor shape for all threads. Each change is made under the
 * manager's lock, which is released before ApplyCursor brings the screen in line. Leave tracking
 * is a flag on the window.
 */
#include "user32/cursor.h"

#include "kernel32/error.h"
#include "user32/message.h"
#include "user32/sdl_backing.h"
#include "user32/state.h"

using namespace platform::user32;

int ShowCursor(BOOL show)
{
    int count = 0;
    {
        std::lock_guard<std::mutex> guard(TheManager().lock);
        // Calls add up: from 0, two hides give -2, and the cursor is back only after two shows.
        count = TheManager().cursorCount += show ? 1 : -1;
    }
    ApplyCursor(*CurrentThread());
    return count;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR previous = nullptr;
    {
        std::lock_guard<std::mutex> guard(TheManager().lock);
        previous = TheManager().cursor;
        TheManager().cursor = cursor;
    }
    ApplyCursor(*CurrentThread());
    return previous;
}

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name)
{
    if (instance == nullptr && name == IDC_ARROW)
        return ArrowCursor();
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track)
{
    if (track == nullptr || track->cbSize != sizeof(TRACKMOUSEEVENT) || (track->dwFlags & ~TME_LEAVE) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    bool leftAlready = false;
    {
        std::lock_guard<std::mutex> guard(TheManager().lock);
        auto window = FindWindowLocked(track->hwndTrack);
        if (!window)
            return FALSE;
        if (track->dwFlags & TME_LEAVE) {
            // Armed only while the mouse is inside. Otherwise the message is posted below and the
            // flag stays off, so one request does not bring two messages.
            window->trackingLeave = window->mouseInside;
            leftAlready = !window->mouseInside;
        }
    }
    if (leftAlready)
        PostMessageW(track->hwndTrack, WM_MOUSELEAVE, 0, 0);
    return TRUE;
}
