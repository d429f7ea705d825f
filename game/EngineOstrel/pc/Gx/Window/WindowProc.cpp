/*
 * Handles the native window's messages on the window thread. Mouse and keyboard messages become
 * input queue events, size changes update the shared client size and are agreed with the rendering
 * thread through Request, and the rendering thread's own user messages are carried out and
 * acknowledged. Close and Alt+Enter only set pending flags. A message that a case does not finish
 * itself goes on to the original window procedure. The edges noted during a drag steer how a
 * proposed size is corrected until the drag ends.
 */
#include <algorithm>

#include "Gx/Window/Window_impl.h"
#include "user32/cursor.h"
#include "user32/keys.h"
#include "user32/keystate.h"
#include "user32/message.h"
#include "user32/metrics.h"
#include "user32/window.h"

namespace Ostrel::Gx {

namespace {

// WM_SIZING's edge codes as edge bits: 1 left, 2 top, 4 right, 8 bottom.
unsigned SizingEdges(WPARAM edge, unsigned current)
{
    // Corners are the sums of their edges: top-left is 1 + 2 = 3 and bottom-right 4 + 8 = 12. An
    // unknown code keeps the edges already noted.
    switch (edge) {
    case WMSZ_LEFT:
        return 1;
    case WMSZ_RIGHT:
        return 4;
    case WMSZ_TOP:
        return 2;
    case WMSZ_TOPLEFT:
        return 3;
    case WMSZ_TOPRIGHT:
        return 6;
    case WMSZ_BOTTOM:
        return 8;
    case WMSZ_BOTTOMLEFT:
        return 9;
    case WMSZ_BOTTOMRIGHT:
        return 12;
    default:
        return current;
    }
}

// The button of a mouse message, 1 left, 2 middle, 4 right; 0 for other messages.
std::uint32_t ButtonOf(UINT message)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        return 1;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        return 2;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        return 4;
    default:
        return 0;
    }
}

std::uint32_t ActionOf(UINT message)
{
    // 1 is a press, 2 a double click and 0 a release. Windows sends the double click in place of
    // the second press, so it has to count as a button going down.
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
        return 1;
    case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
        return 2;
    default:
        return 0;
    }
}

}  // namespace

std::uint32_t GetModifierKeys()
{
    std::uint32_t bits = 0;
    // The 0x8000 bit means the key is down. GetKeyState follows the messages the calling thread
    // has taken from its queue, so on the window thread the bits fit the message being handled.
    bits |= (GetKeyState(VK_SHIFT) & 0x8000) ? 1u : 0u;
    bits |= (GetKeyState(VK_CONTROL) & 0x8000) ? 2u : 0u;
    bits |= (GetKeyState(VK_MENU) & 0x8000) ? 4u : 0u;
    return bits;
}

Input::Position Window_impl::PositionOf(LPARAM lParam) const
{
    // Moves the origin to the client centre with y up: in a 1280 x 720 client, the corner (0, 0)
    // becomes (-640, 360). The halves are cast to int because an unsigned subtraction would wrap
    // for points left of or above the centre.
    const std::uint32_t halfWidth = m_clientWidth.load() / 2;
    const std::uint32_t halfHeight = m_clientHeight.load() / 2;
    return Input::Position{static_cast<float>(GET_X_LPARAM(lParam) - static_cast<int>(halfWidth)),
                           -static_cast<float>(GET_Y_LPARAM(lParam) - static_cast<int>(halfHeight))};
}

void Window_impl::UpdateCursorVisibility()
{
    const bool shown = m_systemCursorAllowed || !m_mouseInside.load();
    // ShowCursor counts its calls rather than setting a state, so it is called only on a change;
    // repeated calls would need as many opposite ones to undo.
    if (shown != m_systemCursorShown) {
        m_systemCursorShown = shown;
        ShowCursor(shown ? TRUE : FALSE);
    }
}

void Window_impl::OnMouseMove(LPARAM lParam)
{
    const Input::Position position = PositionOf(lParam);
    m_inputQueue->PushMouseMove(GetModifierKeys(), position);
    m_mouseX = position.x;
    m_mouseY = position.y;
    {
        // The lock makes the two coordinates in the record change as a pair; the window's own
        // copies are separate atomics.
        CriticalSection::Lock guard(m_record->mouseLock);
        m_record->mouseX = position.x;
        m_record->mouseY = position.y;
    }
    // Leave tracking ends with each WM_MOUSELEAVE, so the first move after entering arms it again.
    // If arming fails, the flag stays false and the next move retries.
    if (!m_mouseInside.load()) {
        TRACKMOUSEEVENT track = {sizeof(TRACKMOUSEEVENT), TME_LEAVE, Handle(), HOVER_DEFAULT};
        if (TrackMouseEvent(&track)) {
            m_mouseInside = true;
        }
    }
    UpdateCursorVisibility();
}

void Window_impl::OnWindowPosChanging(WINDOWPOS& position)
{
    const HWND window = Handle();
    position.flags |= SWP_NOCOPYBITS;
    const bool restoring = m_restoreWindowedSize.load();
    // Waits for a change that both moves and sizes the window; until then the restore stays
    // pending.
    if (restoring && !(position.flags & (SWP_NOSIZE | SWP_NOMOVE))) {
        m_restoreWindowedSize = false;
        // Measures the frame by asking what client area a 512 x 512 window would have. If the
        // answer is 496 x 473, the frame takes 16 and 39, so a 1280 x 720 client needs a 1296 x
        // 759 window.
        RECT probe = {0, 0, 512, 512};
        SendMessageW(window, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&probe));
        position.cx = m_windowedWidth + 512 - (probe.right - probe.left);
        position.cy = m_windowedHeight + 512 - (probe.bottom - probe.top);
    }
    if (position.flags & SWP_NOSIZE) {
        return;
    }
    POINT origin = {position.x, position.y};
    // With SWP_NOMOVE, x and y in the structure carry no meaning, so the current corner is used.
    if (position.flags & SWP_NOMOVE) {
        RECT current = {};
        GetWindowRect(window, &current);
        origin = {current.left, current.top};
    }
    RECT client = {origin.x, origin.y, origin.x + position.cx, origin.y + position.cy};
    // With FALSE, WM_NCCALCSIZE takes a window rectangle and shrinks it in place to the client
    // rectangle.
    SendMessageW(window, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
    std::uint32_t width = static_cast<std::uint32_t>(client.right - client.left);
    std::uint32_t height = static_cast<std::uint32_t>(client.bottom - client.top);
    const bool left = m_sizingEdges & 1;
    const bool top = m_sizingEdges & 2;
    if (m_sizingEdges != 0 && m_userResize) {
        UserResizeContext context = {m_clientWidth, m_clientHeight,           width,
                                     height,        (m_sizingEdges & 5) != 0, (m_sizingEdges & 10) != 0};
        m_userResize(&context);
        // The unsigned difference cast to int keeps its sign: 780 proposed for 800 gives -20. The
        // frame is unchanged, so the window shrinks by 20 too, and on a left drag x grows by 20 to
        // hold the right edge still.
        const int dw = static_cast<int>(context.proposedWidth - width);
        const int dh = static_cast<int>(context.proposedHeight - height);
        position.cx += dw;
        position.cy += dh;
        if (left) {
            position.x -= dw;
        }
        if (top) {
            position.y -= dh;
        }
        width = context.proposedWidth;
        height = context.proposedHeight;
    }
    if (!m_allowOddSizes) {
        // An odd 801 becomes 800, and a left or top drag moves the origin by one so that the
        // opposite edge stays put.
        if (width & 1) {
            --width;
            --position.cx;
            position.x += left ? 1 : 0;
        }
        if (height & 1) {
            --height;
            --position.cy;
            position.y += top ? 1 : 0;
        }
    }
    const bool changes = width != m_clientWidth.load() || height != m_clientHeight.load();
    // Size changes under a restore or a rendering-thread operation skip the handshake, and
    // m_pausing keeps a nested call from starting a second one. When the pause is answered, the
    // resume frees the rendering thread from its wait; after a time-out, Request has already
    // queued a cancel, so no resume is sent.
    if (!restoring && !m_targetResizeInProgress && !m_fullscreenSwitchInProgress && changes && !m_pausing) {
        m_pausing = true;
        if (Request(kRequestPause, kRequestTimeout)) {
            Request(kRequestResume, kRequestTimeout);
        }
        m_pausing = false;
    }
}

bool Window_impl::HandleUserMessage(UINT message, LPARAM lParam, LRESULT& result)
{
    // Some messages carry a pointer to the sender's two integers, others a flag or a string. What
    // it points to must live until the acknowledgement.
    auto* values = reinterpret_cast<std::int32_t*>(lParam);
    bool passOn = false;
    switch (message) {
    case kMessageAcknowledge:
    case kMessageAcknowledgeOnly:
    case kMessageSync:
        break;
    case kMessageTargetResize:
        m_targetResizeInProgress = lParam != 0;
        break;
    // Returns without acknowledging, so this message must not be sent with SendAndWait, which
    // would keep polling while the window exists.
    case kMessagePassOn:
        return false;
    case kMessageFullscreenSwitch:
        m_fullscreenSwitchInProgress = lParam != 0;
        break;
    case kMessageSetTitle:
        m_native->SetTitle(reinterpret_cast<const char*>(lParam));
        break;
    case kMessageGetPosition:
        m_native->GetPosition(values[0], values[1]);
        break;
    case kMessageSetPosition:
        m_native->SetPosition(values[0], values[1]);
        break;
    case kMessageGetWindowSize:
        m_native->GetWindowSize(&values[0], &values[1]);
        break;
    case kMessageSetClientSize:
        m_native->SetClientSize(values[0], values[1]);
        break;
    case kMessageShow:
        // SWP_NOSENDCHANGING suppresses WM_WINDOWPOSCHANGING, so showing or hiding does not enter
        // OnWindowPosChanging and its handshake.
        SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                     lParam != 0 ? SWP_SHOWWINDOW | SWP_NOREDRAW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOSENDCHANGING
                                 : SWP_HIDEWINDOW | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOSENDCHANGING);
        break;
    case kMessageCursorAllowed:
        m_systemCursorAllowed = lParam != 0;
        UpdateCursorVisibility();
        passOn = true;
        break;
    case kMessageUpdateMinimized:
        m_minimized = IsIconic(Handle()) != FALSE;
        passOn = true;
        break;
    default:
        return false;
    }
    // Released after the work, so a waiting sender finds the results already written. A false
    // return still acknowledges for the two passOn messages, but lets the original procedure see
    // them as well.
    m_acknowledge.Release(1);
    result = 0;
    return !passOn;
}

LRESULT Window_impl::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        SetClientSizeFields(LOWORD(lParam), HIWORD(lParam));
        // During a target resize or full-screen switch, only the client size follows. The windowed
        // size is kept for going back, and no resize is requested from the thread that is making
        // the change.
        if (!m_targetResizeInProgress && !m_fullscreenSwitchInProgress) {
            m_windowedWidth = LOWORD(lParam);
            m_windowedHeight = HIWORD(lParam);
            Request(kRequestResize, kRequestTimeout);
        }
        break;
    case WM_CLOSE:
        m_closePending = true;
        // Returning here keeps the default procedure from destroying the window; the close is only
        // recorded.
        return 0;
    case WM_ERASEBKGND:
        return 0;
    case WM_SETCURSOR:
        SetCursor(m_fullscreenNow ? nullptr : LoadCursorW(nullptr, IDC_ARROW));
        break;
    case WM_GETMINMAXINFO: {
        m_native->CallOriginalProc(message, wParam, lParam);
        // Caps the window's width. With SM_CXFULLSCREEN at 1920, the client limit is 2 * 1920 - 16
        // = 3824, which is then widened by the frame. The original procedure runs first, so its
        // maximum can only be lowered.
        int limit = 2 * GetSystemMetrics(SM_CXFULLSCREEN) - 16;
        int unused = 0;
        m_native->ClientToWindowSize(limit, unused);
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMaxTrackSize.x = std::min<LONG>(info->ptMaxTrackSize.x, limit);
        return 0;
    }
    case WM_WINDOWPOSCHANGING:
        OnWindowPosChanging(*reinterpret_cast<WINDOWPOS*>(lParam));
        break;
    case WM_WINDOWPOSCHANGED:
        m_minimized = IsIconic(window) != FALSE;
        break;
    case WM_KEYDOWN:
        // Bit 30 of lParam is set when the key was already down, which marks an auto-repeat.
        m_inputQueue->PushKey(true, (lParam >> 30) & 1, GetModifierKeys(), static_cast<std::uint32_t>(wParam));
        break;
    case WM_KEYUP:
        m_inputQueue->PushKey(false, false, GetModifierKeys(), static_cast<std::uint32_t>(wParam));
        break;
    case WM_CHAR:
    case WM_UNICHAR:
        m_inputQueue->PushChar(static_cast<std::uint32_t>(wParam));
        break;
    case WM_SYSKEYDOWN:
        if (wParam == VK_RETURN && m_altEnterToggles) {
            m_altEnterPending = true;
            return 0;
        }
        break;
    case WM_SYSCHAR:
        // Swallows the character that follows the Alt+Enter key press; the default procedure would
        // look for a menu match and beep.
        if (wParam == 13 && m_altEnterToggles) {
            return 0;
        }
        break;
    case WM_MOUSEMOVE:
        OnMouseMove(lParam);
        break;
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
        m_inputQueue->PushMouseButton(ActionOf(message), 0, GetModifierKeys(), ButtonOf(message), PositionOf(lParam));
        break;
    case WM_MOUSEWHEEL:
        // The high word is signed, hence the cast: 240 gives 2 notches and -120 gives -1.
        m_inputQueue->PushMouseWheel(GetModifierKeys(), static_cast<SHORT>(HIWORD(wParam)) / WHEEL_DELTA);
        return 0;
    case WM_SIZING:
        // Arrives before the WM_WINDOWPOSCHANGING of the same drag step, which reads these edges.
        m_sizingEdges = SizingEdges(wParam, m_sizingEdges);
        break;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) != window) {
            const Input::Position position = {m_mouseX.load(), m_mouseY.load()};
            // Once capture has gone elsewhere, button releases may never arrive here, so all three
            // buttons are released at the last known position, whether or not they were down.
            for (std::uint32_t button : {1u, 2u, 4u}) {
                m_inputQueue->PushMouseButton(0, 0, 0, button, position);
            }
        }
        return 0;
    case WM_EXITSIZEMOVE:
        // Without this, a later size change made by code would be treated as a user's drag.
        m_sizingEdges = 0;
        break;
    case WM_DROPFILES:
        // Dropped files are not accepted.
        return 0;
    case WM_MOUSELEAVE:
        m_mouseInside = false;
        UpdateCursorVisibility();
        break;
    default:
        if (message >= kMessageAcknowledge && message <= kMessageSync) {
            LRESULT result = 0;
            if (HandleUserMessage(message, lParam, result)) {
                return result;
            }
        }
        break;
    }
    return m_native->CallOriginalProc(message, wParam, lParam);
}

}  // namespace Ostrel::Gx
