#pragma once
// The connection to the X server can break under the program: its desktop session ends or
// crashes, a remote session drops, its server is ended. And the server can refuse a request: a
// window of the program's was destroyed by another client (a desktop's force-close, `xdotool
// windowclose`). Xlib's own answer to either is exit() on whichever thread met it, while the other
// threads run on: the destructors that exit() runs then wait for threads stuck inside Xlib, or
// free what those threads still use. Instead the program ends at once (user32/program_end.h) with
// exit code 1, saying why in one line on stderr that names the display, once a save being written
// is on the disk. Once the program has been asked to end (a quit request, user32/quit_request.h,
// or its user closing its window), or has called exit() (kernel32/process.h), its display going
// away is part of that end (one Ctrl+C ends a program and the `xvfb-run` it runs under): it ends
// as the request or the exit would have ended it, with no line. A process forked from the program
// that meets either on its own connection (SDL's message box) ends by SIGKILL, as an unanswered
// box does (user32/box_process.h), and the program goes on as after its box. Handlers that SDL or
// the GL driver set for a moment around requests of their own stay theirs.

namespace platform::user32 {

// Takes over Xlib's handling of a broken connection and of a refused request; before SDL video
// opens its connection.
void WatchDisplayConnection();

// For the test hooks: whether the program has met a broken connection and is ending.
bool DisplayConnectionLost();

}  // namespace platform::user32
