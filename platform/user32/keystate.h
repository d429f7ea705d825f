#pragma once
// Which keys and mouse buttons are down, by Windows virtual-key code. The thread that owns SDL
// video notes every key and button event it turns into a message, so the state follows the
// same events the window procedures see (scripted ones included).

#include "user32/types.h"

// High bit set while the key is down; keys 0 to 255, mouse buttons as VK_LBUTTON,
// VK_RBUTTON and VK_MBUTTON. 0 for any other value.
SHORT GetAsyncKeyState(int virtualKey);
// The same, as of the last key or mouse-button message the calling thread took from its queue:
// a procedure handling a key message sees the keys as they were when that key went down or up,
// even when later events have already been read from the device.
SHORT GetKeyState(int virtualKey);

namespace platform::user32 {

// A key's scancode went down or up; auto-repeats change nothing. Keys that share a code (both
// Shift keys) keep it down while either is.
void NoteScancode(int scancode, bool down);
// VK_LBUTTON, VK_RBUTTON or VK_MBUTTON went down or up.
void NoteMouseButton(unsigned virtualKey, bool down);
// Everything up, as after the keyboard was taken away.
void ReleaseAllKeys();

// A message the calling thread takes from its queue: key and mouse-button messages move its
// GetKeyState.
void NoteRetrievedMessage(const MSG& message);

}  // namespace platform::user32
