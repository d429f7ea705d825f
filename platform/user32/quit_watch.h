#pragma once
// What a quit request leaves to wait for is waited for on a thread of its own: a signal's handler
// may not wait, and it may run on the very thread that writes the save. A second request ends the
// process by its signal once the writes in progress (a save) have finished, 8 seconds at most. A
// request that has not ended the program 10 seconds after it was made ends it then, as a second
// request would, saying so on stderr: whatever holds the program (a display that stopped
// answering, a driver, a thread), one request is enough. Time the program spends stopped (Ctrl+Z,
// a debugger) does not count.

namespace platform::user32 {

// Starts the watch, once, for this process.
void StartQuitWatch();

// Both may be called from a signal handler. They return false where this process has no watch (a
// process forked from the program, or one whose watch could not start): the caller ends it itself.
bool WatchFirstRequest(int signal);
bool EndForSecondRequest(int signal);

}  // namespace platform::user32
