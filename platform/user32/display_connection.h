#pragma once
// The connection to the X server can break under the program: its desktop session ends or
// crashes, a remote session drops, its server is ended. Xlib's own answer is exit() on whichever
// thread met the broken connection, while the other threads run on: the destructors that exit()
// runs then wait for threads stuck inside Xlib, or free what those threads still use. Instead the
// program says so in one line on stderr, naming the display, lets a save being written reach the
// disk, and ends at once with exit code 1. A process forked from the program that meets its own
// broken connection (SDL's message box) ends by SIGKILL, as an unanswered box does
// (user32/box_process.h), and the program goes on as after its box.

namespace platform::user32 {

// Takes over Xlib's handling of a broken connection; before SDL video opens its connection.
void WatchDisplayConnection();

// For the test hooks: whether the program has met a broken connection and is ending.
bool DisplayConnectionLost();

}  // namespace platform::user32
