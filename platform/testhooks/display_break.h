#pragma once
// A display that goes away, a window destroyed under the program and a disk that is slow, at named
// moments of a run, so that what a program does then can be tested without timing:
//
//   OSTREL_BREAK_DISPLAY=<thread>@<moment>
//     The connection to the X server is broken (its socket shut down) and the thread named meets
//     it at once: `present`, the thread that presents the window's frames (the game's), or
//     `events`, the thread that owns the window and takes its events (the window host). The
//     moment is a frame number (right after that frame is presented), or, for `events`, `sync`:
//     as the first held sync of a file's data starts (below), which then waits until the program
//     has met the broken connection.
//   OSTREL_BREAK_DISPLAY=window@<frame>
//     Right after that frame is presented, another client destroys the window on the X server
//     (as `xdotool windowclose` does); the program goes on until it asks the server about it.
//   OSTREL_HOLD_SYNC=<milliseconds>
//     Every sync of a written file's data (a save's) first waits this long, as on a slow disk.
//
// The display must be an X server: a window without one ends the program as a bad hook does.

#include <cstdint>
#include <string>

#include "wintypes/wintypes.h"

namespace platform::testhooks {

// Arms both ("": none). Throws std::runtime_error, naming the fault, for a bad value.
void ArmDisplayBreak(const std::string& breakAt, const std::string& holdSync);

// On the thread that presented the window's frame of this number.
void BreakDisplayAfterFrame(std::uint32_t frame, HWND window);

}  // namespace platform::testhooks
