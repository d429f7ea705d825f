#pragma once
// Ctrl+C, SIGTERM and a terminal's hang-up (SIGHUP) ask the program to end as its user would: by
// closing its windows. A window takes the request only once it is shown: while it is being made
// it may not yet have the procedure that ends the program on a close, and the system's own
// procedure would only destroy it. Until a window is shown the request waits, so none is lost at
// any moment of the start. A message box that is up is a shown window too, and while one is, it
// alone takes the request; a box that comes after a request closes before it shows. A second
// request, while the first still waits or is being carried out, ends the process at once, by its
// signal, as many terminal programs do, once a save being written is on the disk; one request
// delivered twice at the same moment (as `timeout` sends it) is still one. A request that has not
// ended the program within 10 seconds ends it then (user32/quit_watch.h).

#include "wintypes/wintypes.h"

namespace platform::user32 {

// Takes SIGINT, SIGTERM and SIGHUP from their default action, once video has started (SDL is kept
// from taking them: it would turn them into a quit event that only a thread owning video reads).
// A signal that was ignored (as `nohup` leaves SIGHUP), or handled by the program itself, is left
// as it is.
void TakeQuitSignals();

// A window's user has asked it to close (its close box, Alt+F4): the program's user has asked it
// to end through its window, as the game ends on it.
void NoteWindowClose();

// Whether the program has been asked to end, by its user closing a window or by a quit request.
bool AskedToEnd();

// The exit code that the request ends the program with: 1 where a message box took it, or one is
// about to show and take it (the box's caller ends with its error), and 0 where a window did or
// its user closed a window.
UINT QuitRequestExitCode();

// A request that comes as SDL's quit event rather than a signal; counted as a SIGTERM.
void RequestQuit();

// On the thread that owns video, as it pumps SDL's events: a waiting request is posted as a
// close (SC_CLOSE) to every shown top-level window, once.
void DeliverQuitRequest();

// For a message box that is up but not yet shown: whether a request has been made, whether it
// still waits for a window, was delivered to one or is being carried out. The box then takes it
// and is closed before it shows: the program is ending, and nobody would answer it.
bool TakeQuitRequestForBox();

}  // namespace platform::user32
