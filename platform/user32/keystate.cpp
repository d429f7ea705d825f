/*
 * Holds two views of the keyboard and mouse buttons. The shared one, behind a lock, changes as
 * device events are noted and answers GetAsyncKeyState. The other is private to each thread,
 * changes as that thread removes messages from its queue and answers GetKeyState, so it can lag
 * behind the first.
 */
#include "user32/keystate.h"

#include <bitset>
#include <mutex>

#include "user32/keys.h"
#include "user32/sdl_events.h"

namespace platform::user32 {

namespace {

constexpr int kScancodes = 512;

struct KeyState {
    std::mutex lock;
    // Remembers which scancodes are already counted in downCount, so that repeats are not counted
    // twice.
    std::bitset<kScancodes> scancodes;
    unsigned char downCount[256] = {};  // scancodes down per virtual key
    bool buttons[256] = {};             // mouse buttons by virtual key
};

KeyState& State()
{
    static KeyState* state = new KeyState;  // outlives threads still running at exit
    return *state;
}

// The calling thread's keys as its retrieved messages have them: presses counted per virtual
// key, so that a key two scancodes share (both Shift keys) stays down while either is.
thread_local unsigned char t_retrievedDown[256] = {};

// Bit 30 of a key message's lParam says that the key was already down before it, which marks an
// auto-repeat.
constexpr LPARAM kWasDown = LPARAM(1) << 30;

}  // namespace

void NoteScancode(int scancode, bool down)
{
    const unsigned key = VirtualKeyFromScancode(scancode);
    if (scancode < 0 || scancode >= kScancodes || key == 0 || key > 255)
        return;
    KeyState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    // Only a real change reaches the count. With both Shift keys pressed downCount[VK_SHIFT] goes
    // 0, 1, 2, and releasing one leaves 1, so Shift still reads as down. It also keeps a release
    // without a press from taking the count below 0.
    if (state.scancodes.test(scancode) == down)
        return;
    state.scancodes.set(scancode, down);
    state.downCount[key] = static_cast<unsigned char>(state.downCount[key] + (down ? 1 : -1));
}

void NoteMouseButton(unsigned virtualKey, bool down)
{
    if (virtualKey != VK_LBUTTON && virtualKey != VK_RBUTTON && virtualKey != VK_MBUTTON)
        return;
    KeyState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.buttons[virtualKey] = down;
}

void ReleaseAllKeys()
{
    KeyState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    // The scancodes and the counts must be cleared together: a scancode left set would make its
    // next press look like a repeat.
    state.scancodes.reset();
    for (int k = 0; k < 256; ++k) {
        state.downCount[k] = 0;
        state.buttons[k] = false;
    }
}

void NoteRetrievedMessage(const MSG& message)
{
    const WPARAM key = message.wParam;
    switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (key < 256 && !(message.lParam & kWasDown) && t_retrievedDown[key] < 255)
            ++t_retrievedDown[key];
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        // A release whose press this thread did not retrieve finds 0 and is ignored, rather than
        // wrapping to 255.
        if (key < 256 && t_retrievedDown[key] > 0)
            --t_retrievedDown[key];
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Buttons are set rather than counted; a double-click message arrives in place of the
        // second press, so it marks the button down too.
        t_retrievedDown[VK_LBUTTON] = 1;
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        t_retrievedDown[VK_RBUTTON] = 1;
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        t_retrievedDown[VK_MBUTTON] = 1;
        break;
    case WM_LBUTTONUP:
        t_retrievedDown[VK_LBUTTON] = 0;
        break;
    case WM_RBUTTONUP:
        t_retrievedDown[VK_RBUTTON] = 0;
        break;
    case WM_MBUTTONUP:
        t_retrievedDown[VK_MBUTTON] = 0;
        break;
    default:
        break;
    }
}

}  // namespace platform::user32

SHORT GetAsyncKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey > 255)
        return 0;
    auto& state = platform::user32::State();
    std::lock_guard<std::mutex> guard(state.lock);
    const bool down = state.downCount[virtualKey] != 0 || state.buttons[virtualKey];
    // 0x8000 as a SHORT is negative, so callers may test the sign or the high bit.
    return down ? static_cast<SHORT>(0x8000) : SHORT(0);
}

SHORT GetKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey > 255)
        return 0;
    // No lock is needed, since the table belongs to the calling thread.
    return platform::user32::t_retrievedDown[virtualKey] != 0 ? static_cast<SHORT>(0x8000) : SHORT(0);
}
