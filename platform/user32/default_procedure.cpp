/*
 * Gives the default answer to messages, often by turning one into the next: Alt+F4 becomes
 * SC_CLOSE, that becomes WM_CLOSE, and that destroys the window. A finished position change
 * likewise becomes WM_MOVE and WM_SIZE. Window state is read or changed under the manager's lock,
 * which the helpers release before they call a procedure or the SDL side.
 */
#include "user32/geometry.h"
#include "user32/keys.h"
#include "user32/message.h"
#include "user32/quit_request.h"
#include "user32/sdl_backing.h"
#include "user32/size_limits.h"
#include "user32/state.h"
#include "user32/window.h"

using namespace platform::user32;

namespace {

// Bit 29 of a key message's lParam: Alt was down.
constexpr LPARAM kAltDown = LPARAM(1) << 29;

// Both values are taken before either call, so WM_SIZE tells the size as it was here even if the
// window's WM_MOVE handler changes it.
void ReportPositionChange(HWND handle, const WINDOWPOS& pos)
{
    LPARAM size = 0;
    LPARAM origin = 0;
    WPARAM kind = SIZE_RESTORED;
    {
        std::lock_guard<std::mutex> guard(TheManager().lock);
        auto window = FindWindowLocked(handle);
        if (!window)
            return;
        size = MAKELPARAM(ClientWidth(*window), ClientHeight(*window));
        kind = window->iconic ? SIZE_MINIMIZED : SIZE_RESTORED;
        const POINT parentOrigin = IsChild(*window) ? ClientOriginLocked(window->parent) : POINT{0, 0};
        const POINT clientOrigin = ClientOriginLocked(handle);
        // A child's origin is relative to its parent's client area: parent at (100, 80) and child
        // at (110, 95) give (10, 15). Other windows subtract (0, 0).
        origin = MAKELPARAM(clientOrigin.x - parentOrigin.x, clientOrigin.y - parentOrigin.y);
    }
    if (!(pos.flags & SWP_NOMOVE))
        CallProcedure(handle, WM_MOVE, 0, origin);
    if (!(pos.flags & SWP_NOSIZE))
        CallProcedure(handle, WM_SIZE, kind, size);
}

void SetTitle(HWND handle, LPCWSTR text)
{
    std::shared_ptr<Window> window;
    {
        std::lock_guard<std::mutex> guard(TheManager().lock);
        window = FindWindowLocked(handle);
        if (!window)
            return;
        window->title = text != nullptr ? std::u16string(text) : std::u16string();
    }
    // The shared pointer keeps the Window alive here, after the lock is gone.
    ApplyBackingTitle(*window);
}

}  // namespace

LRESULT DefWindowProcW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(handle);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits are not part of the command: 0xF063 still reads as SC_CLOSE, 0xF060.
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            // Noted first, as WM_CLOSE may have destroyed the window by the time SendMessageW
            // returns.
            NoteWindowClose();
            SendMessageW(handle, WM_CLOSE, 0, 0);
        }
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4 && (lParam & kAltDown))
            SendMessageW(handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_WINDOWPOSCHANGING:
        KeepWithinSizeLimits(handle, *reinterpret_cast<WINDOWPOS*>(lParam));
        return 0;
    case WM_WINDOWPOSCHANGED:
        ReportPositionChange(handle, *reinterpret_cast<const WINDOWPOS*>(lParam));
        return 0;
    case WM_NCCALCSIZE:
        // Only with wParam FALSE is lParam a plain RECT. Insets of 8, 31, 8, 8 turn (0, 0, 200,
        // 100) into the client area (8, 31, 192, 92).
        if (wParam == FALSE && lParam != 0) {
            auto window = FindWindow(handle);
            if (window) {
                const RECT frame = FrameInsets(window->style);
                RECT* rect = reinterpret_cast<RECT*>(lParam);
                rect->left += frame.left;
                rect->top += frame.top;
                rect->right -= frame.right;
                rect->bottom -= frame.bottom;
            }
        }
        return 0;
    case WM_SETTEXT:
        SetTitle(handle, reinterpret_cast<LPCWSTR>(lParam));
        return TRUE;
    default:
        return 0;
    }
}
