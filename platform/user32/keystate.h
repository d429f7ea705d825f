#pragma once
// Which keys and mouse buttons are down, by Windows virtual-key code. The thread that owns SDL
// video notes every key and button event it turns into a message, so the state follows the
// same events the window procedures see (scripted ones included).

#include "user32/types.h"

// High bit set while the key is down; keys 0 to 255, mouse buttons as VK_LBUTTON,
// VK_RBUTTON and VK_MBUTTON. 0 for any other value.
SHORT GetAsyncKeyState(int virtualKey);
// The same state: here there is no per-thread copy that lags behind the device.
SHORT GetKeyState(int virtualKey);

namespace platform::user32 {

// A key's scancode went down or up; auto-repeats change nothing. Keys that share a code (both
// Shift keys) keep it down while either is.
void NoteScancode(int scancode, bool down);
// VK_LBUTTON, VK_RBUTTON or VK_MBUTTON went down or up.
void NoteMouseButton(unsigned virtualKey, bool down);
// Everything up, as after the keyboard was taken away.
void ReleaseAllKeys();

}  // namespace platform::user32
