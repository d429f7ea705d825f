#pragma once
// SDL events of the video-owning thread turned into the messages of its windows.

union SDL_Event;

namespace platform::user32 {

// Runs on the thread that owns video, the manager lock not held.
void HandleVideoEvent(const SDL_Event& event);

// The Windows virtual-key code of an SDL scancode; 0 for keys without one.
unsigned VirtualKeyFromScancode(int scancode);

}  // namespace platform::user32
