#pragma once
// SDL events of the video-owning thread turned into the messages of its windows.

#include "wintypes/wintypes.h"

union SDL_Event;
struct SDL_Window;

namespace platform::user32 {

// Runs on the thread that owns video, the manager lock not held.
void HandleVideoEvent(const SDL_Event& event);

// Brings the window's record to where its SDL window now is, as a change of both its place and
// size that the window procedure sees, but no drag: for changes made here, which a driver may
// never report (the offscreen driver reports no moves), and for a full-screen window. Events
// that report them later then change nothing.
void FollowBacking(HWND handle, SDL_Window* sdl);

// The Windows virtual-key code of an SDL scancode; 0 for keys without one.
unsigned VirtualKeyFromScancode(int scancode);

}  // namespace platform::user32
