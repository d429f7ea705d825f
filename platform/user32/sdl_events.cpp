/*
 * Turns SDL events into what window procedures expect. Input is mostly posted to the window's
 * queue, while changes of place, size, focus and visibility update the window's record and reach
 * its procedure directly. HandleVideoEvent picks a handler by event type, and the handlers find
 * their window by its SDL id in the manager's map. The manager lock guards the records and is let
 * go before anything is posted or any procedure runs, since those calls take it themselves; a
 * handler that needs the record afterwards must look it up again.
 */
#include "user32/sdl_events.h"

#include <SDL.h>

#include <cmath>

#include "user32/capture.h"
#include "user32/geometry.h"
#include "user32/keys.h"
#include "user32/keystate.h"
#include "user32/message.h"
#include "user32/quit_request.h"
#include "user32/size_limits.h"
#include "user32/window.h"
#include "wintypes/wide.h"

namespace platform::user32 {

namespace {

// lParam bits of key messages: Alt down, key down before, key being released.
constexpr LPARAM kKeyAlt = LPARAM(1) << 29;
constexpr LPARAM kKeyWasDown = LPARAM(1) << 30;
constexpr LPARAM kKeyReleased = LPARAM(1) << 31;

// Null when no record goes with the id. DestroyThreadWindows takes the id out of the map before it
// destroys the SDL window, so events still queued for it end at the callers' null checks.
HWND WindowOfId(Uint32 id)
{
    std::lock_guard<std::mutex> guard(TheManager().lock);
    auto it = TheManager().sdlWindows.find(id);
    return it == TheManager().sdlWindows.end() ? nullptr : it->second;
}

}  // namespace

void FollowBacking(HWND handle, SDL_Window* sdl)
{
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(sdl, &x, &y);
    SDL_GetWindowSize(sdl, &width, &height);
    RECT place = {};
    {
        std::lock_guard<std::mutex> guard(TheManager().lock);
        auto window = FindWindowLocked(handle);
        if (!window || window->iconic)
            return;
        // SDL gives the client area, the record holds the outer rectangle, so the frame is added
        // on each side. A 640x480 client at (100, 100) with insets of 8, 31, 8 and 8 (left, top,
        // right, bottom) gives {92, 69, 748, 588}.
        const RECT frame = FrameInsets(window->style);
        place = RECT{x - frame.left, y - frame.top, x + width + frame.right, y + height + frame.bottom};
        if (place.left == window->rect.left && place.top == window->rect.top && place.right == window->rect.right &&
            place.bottom == window->rect.bottom)
            return;
    }
    // Position and size in one change: taking one at a time would give the other back to the SDL
    // window as it was.
    ChangePosition(handle, PositionChange{nullptr,
                                          place.left,
                                          place.top,
                                          place.right - place.left,
                                          place.bottom - place.top,
                                          SWP_NOZORDER | SWP_NOACTIVATE,
                                          {}});
}

namespace {

// Reads SDL's state at the time of the call, not a state stored in the event, so a release handled
// here no longer has its own button in the result. Left button with Shift held gives 1 | 4 = 5.
WPARAM MouseKeys()
{
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    const SDL_Keymod modifiers = SDL_GetModState();
    WPARAM keys = 0;
    if (buttons & SDL_BUTTON(SDL_BUTTON_LEFT))
        keys |= MK_LBUTTON;
    if (buttons & SDL_BUTTON(SDL_BUTTON_RIGHT))
        keys |= MK_RBUTTON;
    if (buttons & SDL_BUTTON(SDL_BUTTON_MIDDLE))
        keys |= MK_MBUTTON;
    if (modifiers & KMOD_SHIFT)
        keys |= MK_SHIFT;
    if (modifiers & KMOD_CTRL)
        keys |= MK_CONTROL;
    return keys;
}

// Whatever is neither left nor right counts as middle; OnMouseButton returns before this call for
// other buttons.
WPARAM MouseKeyOf(UINT downMessage)
{
    return downMessage == WM_LBUTTONDOWN ? MK_LBUTTON : downMessage == WM_RBUTTONDOWN ? MK_RBUTTON : MK_MBUTTON;
}

// The SDL window's size is the client size the user dragged to: it becomes a size-move loop
// of one step, held within the window's size limits, so that the procedure may shape the frame
// as it would on a real drag. A full-screen window has the display's size: no drag, nothing
// for the procedure to shape.
void OnBackingResized(HWND handle, SDL_Window* sdl)
{
    if (SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN) {
        FollowBacking(handle, sdl);
        return;
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(sdl, &width, &height);
    WPARAM edge = 0;
    {
        std::lock_guard<std::mutex> guard(TheManager().lock);
        auto window = FindWindowLocked(handle);
        if (!window || window->iconic)
            return;
        const int oldWidth = ClientWidth(*window);
        const int oldHeight = ClientHeight(*window);
        // SDL also reports sizes that were set through its own calls, and a restore comes here
        // even if the size stayed the same. Such events must not start a size-move loop.
        if (width == oldWidth && height == oldHeight)
            return;
        // Only sizes are compared, so the drag is always told as one of the right or bottom edge
        // or their corner, with the top left fixed. From 640x480, a new size of 800x480 gives
        // WMSZ_RIGHT and 800x600 gives WMSZ_BOTTOMRIGHT.
        edge = width == oldWidth ? WMSZ_BOTTOM : (height == oldHeight ? WMSZ_RIGHT : WMSZ_BOTTOMRIGHT);
    }
    // This runs the procedure and takes the manager lock, which is not recursive, so it stands
    // between the two locked blocks. The procedure may have destroyed the window meanwhile, hence
    // the second lookup.
    const std::optional<MINMAXINFO> limits = QuerySizeLimits(handle);
    RECT drag = {};
    {
        std::lock_guard<std::mutex> guard(TheManager().lock);
        auto window = FindWindowLocked(handle);
        if (!window)
            return;
        const RECT frame = FrameInsets(window->style);
        LONG outerWidth = width + frame.left + frame.right;
        LONG outerHeight = height + frame.top + frame.bottom;
        if (limits)
            ClampToSizeLimits(*limits, outerWidth, outerHeight, false);
        drag =
            RECT{window->rect.left, window->rect.top, window->rect.left + outerWidth, window->rect.top + outerHeight};
    }
    CallProcedure(handle, WM_ENTERSIZEMOVE, 0, 0);
    // The procedure may rewrite the rectangle through the pointer, and the change below uses what
    // it left. If it turns an outer 800x600 into 800x450 to keep a shape, the window becomes
    // 800x450. Only width and height count, because the change carries SWP_NOMOVE.
    CallProcedure(handle, WM_SIZING, edge, reinterpret_cast<LPARAM>(&drag));
    ChangePosition(handle, PositionChange{nullptr,
                                          0,
                                          0,
                                          drag.right - drag.left,
                                          drag.bottom - drag.top,
                                          SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE,
                                          {}});
    CallProcedure(handle, WM_EXITSIZEMOVE, 0, 0);
}

// The place is asked of SDL, not read from the event. With several moves queued, the first brings
// the record to the latest place and the others find nothing to change.
void OnBackingMoved(HWND handle, SDL_Window* sdl)
{
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(sdl, &x, &y);
    int left = 0;
    int top = 0;
    {
        std::lock_guard<std::mutex> guard(TheManager().lock);
        auto window = FindWindowLocked(handle);
        if (!window || window->iconic)
            return;
        const RECT frame = FrameInsets(window->style);
        left = x - frame.left;
        top = y - frame.top;
        if (left == window->rect.left && top == window->rect.top)
            return;
    }
    ChangePosition(handle, PositionChange{nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE, {}});
}

// The flags switch off move, size, order and activation, so the change carries nothing but the new
// minimised state in its last field. The other changes in this file leave that field empty.
void OnIconic(HWND handle, bool iconic)
{
    ChangePosition(
        handle, PositionChange{nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE, iconic});
}

void OnFocus(HWND handle, bool gained)
{
    HWND captureLoser = nullptr;
    {
        std::lock_guard<std::mutex> guard(TheManager().lock);
        auto window = FindWindowLocked(handle);
        if (!window)
            return;
        if (gained) {
            // The record is changed before any message goes out, so a procedure that asks for the
            // active or focus window during WM_ACTIVATE already gets this one.
            window->owner->active = handle;
            window->owner->focus = handle;
            TheManager().foreground = handle;
        } else {
            // Capture must end first: ForgetActivation would clear the capture field too, and then
            // there would be no window left to tell of the loss. ForgetActivation clears only
            // fields that still name this window, so a window that has already taken over keeps
            // them.
            captureLoser = EndCaptureLocked(*window->owner);
            ForgetActivation(*window->owner, handle);
        }
    }
    if (captureLoser != nullptr)
        PostCaptureLoss(captureLoser, nullptr);
    // CallProcedure looks the window up for each message, so if WM_ACTIVATE destroys it, the focus
    // message goes nowhere.
    CallProcedure(handle, WM_ACTIVATE, gained ? WA_ACTIVE : WA_INACTIVE, 0);
    CallProcedure(handle, gained ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0);
}

void OnMouseCrossing(HWND handle, bool inside)
{
    bool left = false;
    {
        std::lock_guard<std::mutex> guard(TheManager().lock);
        auto window = FindWindowLocked(handle);
        if (!window)
            return;
        window->mouseInside = inside;
        // A leave request serves once: the flag is cleared as WM_MOUSELEAVE is posted, and the
        // program must ask again for the next one.
        left = !inside && window->trackingLeave;
        if (left)
            window->trackingLeave = false;
    }
    if (left)
        PostMessageW(handle, WM_MOUSELEAVE, 0, 0);
}

// Shown or hidden by the desktop rather than by SetWindowPos.
void OnShown(HWND handle, bool shown)
{
    {
        std::lock_guard<std::mutex> guard(TheManager().lock);
        auto window = FindWindowLocked(handle);
        // Does nothing when the style already says so, which keeps an event that only confirms a
        // known state from sending WM_SHOWWINDOW again.
        if (!window || ((window->style & WS_VISIBLE) != 0) == shown)
            return;
        window->style = shown ? (window->style | WS_VISIBLE) : (window->style & ~WS_VISIBLE);
    }
    CallProcedure(handle, WM_SHOWWINDOW, shown ? TRUE : FALSE, 0);
}

void OnWindowEvent(const SDL_WindowEvent& event)
{
    HWND handle = WindowOfId(event.windowID);
    SDL_Window* sdl = SDL_GetWindowFromID(event.windowID);
    if (handle == nullptr || sdl == nullptr)
        return;
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        // Noted at once: the display may go before the window takes the close.
        NoteWindowClose();
        // Posted as the system menu's Close command, so it waits its turn behind earlier input and
        // the procedure decides what comes of it.
        PostMessageW(handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        OnBackingResized(handle, sdl);
        break;
    case SDL_WINDOWEVENT_MOVED:
        OnBackingMoved(handle, sdl);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        OnIconic(handle, true);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        // The minimised state must be cleared first, because OnBackingResized returns at once for
        // a minimised window and the new size would be lost.
        OnIconic(handle, false);
        OnBackingResized(handle, sdl);
        break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_HIDDEN:
        // A desktop may unmap a window it minimises; a minimised window stays visible.
        if (!(SDL_GetWindowFlags(sdl) & SDL_WINDOW_MINIMIZED))
            OnShown(handle, event.event == SDL_WINDOWEVENT_SHOWN);
        break;
    case SDL_WINDOWEVENT_ENTER:
    case SDL_WINDOWEVENT_LEAVE:
        OnMouseCrossing(handle, event.event == SDL_WINDOWEVENT_ENTER);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        OnFocus(handle, true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        OnFocus(handle, false);
        break;
    default:
        break;
    }
}

void OnKey(const SDL_KeyboardEvent& event)
{
    // Noted before the window lookup, so that the key state also follows keys without a window
    // here or without a virtual-key code.
    NoteScancode(event.keysym.scancode, event.type == SDL_KEYDOWN);
    HWND handle = WindowOfId(event.windowID);
    const unsigned key = VirtualKeyFromScancode(event.keysym.scancode);
    if (handle == nullptr || key == 0)
        return;
    const bool down = event.type == SDL_KEYDOWN;
    // The second test counts the Alt key itself, whatever the event's modifiers say at its press
    // or release.
    const bool alt = (event.keysym.mod & KMOD_ALT) != 0 || key == VK_MENU;
    // Keys pressed with Alt, and F10, are system keys, as with the system's own menus.
    const bool system = alt || key == VK_F1 + 9;
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // The low bits are the repeat count: each SDL repeat is posted as its own message, so it is 1.
    // F4 pressed with Alt held gives 0x20000001, and its release with Alt still held gives
    // 0xE0000001.
    LPARAM lParam = 1;
    if (alt)
        lParam |= kKeyAlt;
    if (!down || event.repeat)
        lParam |= kKeyWasDown;
    if (!down)
        lParam |= kKeyReleased;
    PostMessageW(handle, message, key, lParam);
}

void OnText(const SDL_TextInputEvent& event)
{
    HWND handle = WindowOfId(event.windowID);
    if (handle == nullptr)
        return;
    // One message for each UTF-16 unit, so a character beyond 16 bits arrives as two: U+1F600 is
    // posted as 0xD83D, then 0xDE00.
    for (char16_t unit : WideFromUtf8(event.text))
        PostMessageW(handle, WM_CHAR, unit, 1);
}

void OnMouseButton(const SDL_MouseButtonEvent& event)
{
    const unsigned key = event.button == SDL_BUTTON_LEFT    ? VK_LBUTTON
                         : event.button == SDL_BUTTON_RIGHT ? VK_RBUTTON
                                                            : VK_MBUTTON;
    // Other buttons also got VK_MBUTTON above; this test keeps them from being noted as the middle
    // one.
    if (event.button == SDL_BUTTON_LEFT || event.button == SDL_BUTTON_RIGHT || event.button == SDL_BUTTON_MIDDLE)
        NoteMouseButton(key, event.type == SDL_MOUSEBUTTONDOWN);
    HWND handle = WindowOfId(event.windowID);
    if (handle == nullptr)
        return;
    UINT down = 0;
    switch (event.button) {
    case SDL_BUTTON_LEFT:
        down = WM_LBUTTONDOWN;
        break;
    case SDL_BUTTON_RIGHT:
        down = WM_RBUTTONDOWN;
        break;
    case SDL_BUTTON_MIDDLE:
        down = WM_MBUTTONDOWN;
        break;
    default:
        return;
    }
    NoteCaptureButton(handle, MouseKeyOf(down), event.type == SDL_MOUSEBUTTONDOWN);
    UINT message = down;
    if (event.type == SDL_MOUSEBUTTONUP) {
        // Each button's messages are numbered in a row: down, up, double click (0x201, 0x202,
        // 0x203 for the left). SDL counts quick presses on, so the even ones are the double
        // clicks: four in a row give down, double, down, double.
        message = down + 1;
    } else if (event.clicks >= 2 && event.clicks % 2 == 0) {
        // Only classes that ask for double clicks get them; others see a second press.
        auto window = FindWindow(handle);
        if (window && (window->windowClass->style & CS_DBLCLKS))
            message = down + 2;
    }
    PostMessageW(handle, message, MouseKeys(), MAKELPARAM(event.x, event.y));
}

void OnMouseWheel(const SDL_MouseWheelEvent& event)
{
    HWND handle = WindowOfId(event.windowID);
    if (handle == nullptr)
        return;
    float steps = event.preciseY;
    if (event.direction == SDL_MOUSEWHEEL_FLIPPED)
        steps = -steps;
    // Fractions of a notch count: half a step gives 60. A movement that rounds to 0, such as 0.004
    // steps, sends no message.
    const int delta = static_cast<int>(std::lround(steps * WHEEL_DELTA));
    if (delta == 0)
        return;
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    POINT origin;
    {
        std::lock_guard<std::mutex> guard(TheManager().lock);
        // Unlike the other mouse messages, WM_MOUSEWHEEL carries screen coordinates, so the client
        // origin is added: (20, 30) in a client area at (100, 50) is sent as (120, 80).
        origin = ClientOriginLocked(handle);
    }
    PostMessageW(handle, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(MouseKeys()), delta),
                 MAKELPARAM(origin.x + x, origin.y + y));
}

}  // namespace

void HandleVideoEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        RequestQuit();
        break;
    case SDL_WINDOWEVENT:
        OnWindowEvent(event.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        OnKey(event.key);
        break;
    case SDL_TEXTINPUT:
        OnText(event.text);
        break;
    case SDL_MOUSEMOTION: {
        HWND handle = WindowOfId(event.motion.windowID);
        if (handle == nullptr)
            break;
        // Motion also proves the mouse is inside, so the record is right even if no enter event
        // came first.
        OnMouseCrossing(handle, true);
        // As the system does before each mouse move, the window under the mouse chooses the
        // cursor shape (hit-test code 1: the client area).
        CallProcedure(handle, WM_SETCURSOR, reinterpret_cast<WPARAM>(handle), MAKELPARAM(1, WM_MOUSEMOVE));
        PostMessageW(handle, WM_MOUSEMOVE, MouseKeys(), MAKELPARAM(event.motion.x, event.motion.y));
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        OnMouseButton(event.button);
        break;
    case SDL_MOUSEWHEEL:
        OnMouseWheel(event.wheel);
        break;
    default:
        break;
    }
}

}  // namespace platform::user32
