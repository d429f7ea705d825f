/*
 * Works out how large a window may be and holds new sizes to that. QuerySizeLimits starts from
 * DefaultSizeLimits, lets the procedure change the values and hands them to the SDL window;
 * position changes and drags then go through ClampToSizeLimits.
 */
#include "user32/size_limits.h"

#include <algorithm>

#include "user32/geometry.h"
#include "user32/sdl_backing.h"
#include "user32/window.h"

namespace platform::user32 {

namespace {

// The system's smallest tracking size of a captioned window with a sizing frame.
constexpr LONG kMinTrackWidth = 136;
constexpr LONG kMinTrackHeight = 39;

bool HasSizeLimits(const Window& window)
{
    // A popup or child has limits only with WS_THICKFRAME; an overlapped window has them without
    // it.
    return !window.messageOnly && ((window.style & WS_THICKFRAME) || !(window.style & (WS_POPUP | WS_CHILD)));
}

// A window may be maximised over the work area with its sizing border outside it, and dragged
// to any size up to the whole desktop with its frame.
MINMAXINFO DefaultSizeLimits(DWORD style, const RECT& work, const RECT& desktop)
{
    const RECT frame = FrameInsets(style);
    const LONG border = frame.left;
    MINMAXINFO limits = {};
    // With a 1920x1040 work area at (0, 0) and a border of 8, this gives 1936x1056 at (-8, -8).
    limits.ptMaxSize = {work.right - work.left + 2 * border, work.bottom - work.top + 2 * border};
    limits.ptMaxPosition = {work.left - border, work.top - border};
    limits.ptMinTrackSize = {kMinTrackWidth, kMinTrackHeight};
    limits.ptMaxTrackSize = {desktop.right - desktop.left + frame.left + frame.right,
                             desktop.bottom - desktop.top + frame.top + frame.bottom};
    return limits;
}

}  // namespace

std::optional<MINMAXINFO> QuerySizeLimits(HWND handle)
{
    std::shared_ptr<Window> window = FindWindow(handle);
    if (!window || BackingIsFullscreen(*window))
        return std::nullopt;
    DWORD style = 0;
    {
        // Held only to read the style; CallProcedure below takes the lock itself.
        std::lock_guard<std::mutex> guard(TheManager().lock);
        if (!HasSizeLimits(*window))
            return std::nullopt;
        style = window->style;
    }
    MINMAXINFO limits = DefaultSizeLimits(style, WorkArea(), DesktopBounds());
    CallProcedure(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    ApplyBackingSizeLimits(*window, limits);
    return limits;
}

void ClampToSizeLimits(const MINMAXINFO& limits, LONG& width, LONG& height, bool iconic)
{
    width = std::min(width, limits.ptMaxTrackSize.x);
    height = std::min(height, limits.ptMaxTrackSize.y);
    if (!iconic) {
        // The minimum comes last and so wins over a smaller maximum: width 450 with maximum 400
        // and minimum 500 becomes 400, then 500.
        width = std::max(width, limits.ptMinTrackSize.x);
        height = std::max(height, limits.ptMinTrackSize.y);
    }
}

void KeepWithinSizeLimits(HWND handle, WINDOWPOS& pos)
{
    if (pos.flags & SWP_NOSIZE)
        return;
    const std::optional<MINMAXINFO> limits = QuerySizeLimits(handle);
    if (!limits)
        return;
    LONG width = pos.cx;
    LONG height = pos.cy;
    ClampToSizeLimits(*limits, width, height, IsIconic(handle) != FALSE);
    pos.cx = width;
    pos.cy = height;
}

}  // namespace platform::user32
