/*
 * Keeps each window's rectangle, minimised flag and visible style bit, and converts between
 * window, client and screen coordinates. A child's rectangle is relative to its parent's client
 * area, so screen positions are summed up the parent chain. SetWindowPos hands a change to the
 * window's owner thread, where ChangePosition announces it, stores it under the manager's lock,
 * applies it to the backing and reports it. The lock is a plain std::mutex, so it must be free
 * whenever a window procedure runs, as the procedure may call these functions itself.
 */
#include "user32/geometry.h"

#include "kernel32/error.h"
#include "user32/sdl_backing.h"
#include "user32/window.h"

namespace platform::user32 {

namespace {

constexpr LONG kSizingBorder = 8;
constexpr LONG kFixedBorder = 3;
constexpr LONG kThinBorder = 1;
constexpr LONG kCaption = 23;

}  // namespace

// One border applies, the thickest the style asks for, and a caption adds to the top alone.
// WS_THICKFRAME with WS_CAPTION gives left 8, top 8 + 23 = 31, right 8 and bottom 8.
RECT FrameInsets(DWORD style)
{
    LONG edge = 0;
    if (style & WS_THICKFRAME)
        edge = kSizingBorder;
    else if (style & WS_DLGFRAME)
        edge = kFixedBorder;
    else if (style & WS_BORDER)
        edge = kThinBorder;
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be set; testing for
    // either would give a merely bordered window a caption.
    const LONG caption = (style & WS_CAPTION) == WS_CAPTION ? kCaption : 0;
    return RECT{edge, edge + caption, edge, edge};
}

int CaptionHeight()
{
    return kCaption;
}

int ClientWidth(const Window& window)
{
    if (window.iconic)
        return 0;
    const RECT frame = FrameInsets(window.style);
    // With the sizing border a width of 800 leaves 784, while a width of 10 would leave -6 and is
    // reported as 0.
    const LONG width = window.rect.right - window.rect.left - frame.left - frame.right;
    return width > 0 ? width : 0;
}

int ClientHeight(const Window& window)
{
    if (window.iconic)
        return 0;
    const RECT frame = FrameInsets(window.style);
    const LONG height = window.rect.bottom - window.rect.top - frame.top - frame.bottom;
    return height > 0 ? height : 0;
}

bool IsChild(const Window& window)
{
    return (window.style & WS_CHILD) != 0 && window.parent != nullptr;
}

// Walks from the window up to its top-level ancestor, adding each position and the left and top of
// each frame. A top-level window at (100, 50) with sizing border and caption has its client origin
// at (108, 81). A handle that is not in the table ends the walk with the sum so far.
POINT ClientOriginLocked(HWND handle)
{
    POINT origin = {0, 0};
    Manager& manager = TheManager();
    while (handle != nullptr) {
        auto it = manager.windows.find(handle);
        if (it == manager.windows.end())
            break;
        const Window& window = *it->second;
        const RECT frame = FrameInsets(window.style);
        origin.x += window.rect.left + frame.left;
        origin.y += window.rect.top + frame.top;
        handle = IsChild(window) ? window.parent : nullptr;
    }
    return origin;
}

BOOL ChangePosition(HWND handle, PositionChange change)
{
    WINDOWPOS pos = {handle, change.insertAfter, change.x, change.y, change.cx, change.cy, change.flags};
    {
        std::lock_guard<std::mutex> guard(TheManager().lock);
        auto window = FindWindowLocked(handle);
        if (!window)
            return FALSE;
        // Parts that the flags exclude are filled with the current values, so the procedure sees
        // the whole rectangle and can clear a flag without a stray caller value taking effect.
        if (pos.flags & SWP_NOMOVE) {
            pos.x = window->rect.left;
            pos.y = window->rect.top;
        }
        if (pos.flags & SWP_NOSIZE) {
            pos.cx = window->rect.right - window->rect.left;
            pos.cy = window->rect.bottom - window->rect.top;
        }
    }
    // The procedure may rewrite pos, flags included; what it leaves there is what gets applied
    // below.
    if (!(pos.flags & SWP_NOSENDCHANGING))
        CallProcedure(handle, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));

    std::shared_ptr<Window> window;
    bool visibilityChanged = false;
    {
        std::lock_guard<std::mutex> guard(TheManager().lock);
        // Looked up again because the procedure ran without the lock and may have destroyed the
        // window.
        window = FindWindowLocked(handle);
        if (!window)
            return FALSE;
        RECT rect = window->rect;
        if (!(pos.flags & SWP_NOMOVE)) {
            // Right and bottom shift first, while rect still holds the old corner; the other order
            // would lose the distance moved and so the size.
            rect.right += pos.x - rect.left;
            rect.bottom += pos.y - rect.top;
            rect.left = pos.x;
            rect.top = pos.y;
        }
        if (!(pos.flags & SWP_NOSIZE)) {
            rect.right = rect.left + (pos.cx > 0 ? pos.cx : 0);
            rect.bottom = rect.top + (pos.cy > 0 ? pos.cy : 0);
        }
        const bool moved = rect.left != window->rect.left || rect.top != window->rect.top;
        bool sized = rect.right - rect.left != window->rect.right - window->rect.left ||
                     rect.bottom - rect.top != window->rect.bottom - window->rect.top;
        // Minimising or restoring counts as a size change even when the rectangle stays the same,
        // because the client area goes to or from 0 x 0.
        if (change.iconic && *change.iconic != window->iconic) {
            window->iconic = *change.iconic;
            sized = true;
        }
        window->rect = rect;
        const DWORD oldStyle = window->style;
        if (pos.flags & SWP_SHOWWINDOW)
            window->style |= WS_VISIBLE;
        // Hiding comes second, so it wins when both flags are set.
        if (pos.flags & SWP_HIDEWINDOW)
            window->style &= ~WS_VISIBLE;
        visibilityChanged = oldStyle != window->style;
        // WM_WINDOWPOSCHANGED reports only what did change.
        pos.flags = (pos.flags & ~(SWP_NOMOVE | SWP_NOSIZE)) | (moved ? 0 : SWP_NOMOVE) | (sized ? 0 : SWP_NOSIZE);
    }
    ApplyBackingGeometry(*window);
    if (visibilityChanged)
        ApplyBackingVisibility(*window);
    CallProcedure(handle, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    return TRUE;
}

}  // namespace platform::user32

using namespace platform::user32;

BOOL GetWindowRect(HWND handle, RECT* rect)
{
    std::lock_guard<std::mutex> guard(TheManager().lock);
    auto window = FindWindowLocked(handle);
    if (!window || rect == nullptr)
        return FALSE;
    // A child at (10, 10) in a parent whose client origin is (108, 81) is reported at (118, 91).
    const POINT origin = IsChild(*window) ? ClientOriginLocked(window->parent) : POINT{0, 0};
    *rect = RECT{window->rect.left + origin.x, window->rect.top + origin.y, window->rect.right + origin.x,
                 window->rect.bottom + origin.y};
    return TRUE;
}

BOOL GetClientRect(HWND handle, RECT* rect)
{
    std::lock_guard<std::mutex> guard(TheManager().lock);
    auto window = FindWindowLocked(handle);
    if (!window || rect == nullptr)
        return FALSE;
    *rect = RECT{0, 0, ClientWidth(*window), ClientHeight(*window)};
    return TRUE;
}

BOOL SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    LRESULT result = FALSE;
    // The empty last member leaves the minimised state as it is.
    const PositionChange change{insertAfter, x, y, width, height, flags, std::nullopt};
    if (!RunOnOwner(
            handle, [&] { return static_cast<LRESULT>(ChangePosition(handle, change)); }, &result))
        return FALSE;
    return static_cast<BOOL>(result);
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count)
{
    std::lock_guard<std::mutex> guard(TheManager().lock);
    if ((from != nullptr && !FindWindowLocked(from)) || (to != nullptr && !FindWindowLocked(to)))
        return 0;
    // Both origins are read under one lock, so no window can move between them. A null handle
    // stands for the screen, whose origin is (0, 0).
    const POINT a = ClientOriginLocked(from);
    const POINT b = ClientOriginLocked(to);
    const LONG dx = a.x - b.x;
    const LONG dy = a.y - b.y;
    for (UINT i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // The shift is packed with dx in the low 16 bits and dy in the high 16. A result of 0 can mean
    // an unknown window or simply no shift.
    return static_cast<int>(MAKELPARAM(dx, dy));
}

HWND GetParent(HWND handle)
{
    std::lock_guard<std::mutex> guard(TheManager().lock);
    auto window = FindWindowLocked(handle);
    if (!window)
        return nullptr;
    // Other top-level windows get null even if their parent field is set.
    if (IsChild(*window) || (window->style & WS_POPUP))
        return window->parent;
    return nullptr;
}

BOOL IsIconic(HWND handle)
{
    std::lock_guard<std::mutex> guard(TheManager().lock);
    auto window = FindWindowLocked(handle);
    return window && window->iconic ? TRUE : FALSE;
}
