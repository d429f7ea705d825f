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
    std::bitset<kScancodes> scancodes;
    unsigned char downCount[256] = {};  // scancodes down per virtual key
    bool buttons[256] = {};             // mouse buttons by virtual key
};

KeyState& State()
{
    static KeyState* state = new KeyState;  // outlives threads still running at exit
    return *state;
}

}  // namespace

void NoteScancode(int scancode, bool down)
{
    const unsigned key = VirtualKeyFromScancode(scancode);
    if (scancode < 0 || scancode >= kScancodes || key == 0 || key > 255)
        return;
    KeyState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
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
    state.scancodes.reset();
    for (int k = 0; k < 256; ++k) {
        state.downCount[k] = 0;
        state.buttons[k] = false;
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
    return down ? static_cast<SHORT>(0x8000) : SHORT(0);
}

SHORT GetKeyState(int virtualKey)
{
    return GetAsyncKeyState(virtualKey);
}
