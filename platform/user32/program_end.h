#pragma once
// The program can be made to end from outside its own flow, on any thread: its display lost or
// refusing a request, a second quit request, a quit request that did not end it in time. The first
// of these ends it; whatever comes after, on any other thread, waits for that end. Nothing is
// unwound: the destructors that an exit would run could wait for threads that will never come
// back (stuck on the display) or free what they still use. What is written out is not lost: the
// text of a box nobody has read goes to stderr, then the line given (none when empty), and the
// writes in progress (a save) get to finish, for 8 seconds of the program's running at most. An end
// held past that by a stream that blocks (stderr a full pipe nobody empties) ends all the same, 10
// seconds of running after it began, with the exit code or signal it was to end with. Time the
// program spends stopped (Ctrl+Z, a debugger) counts toward neither (kernel32/running_time.h).

#include <string>

#include "wintypes/wintypes.h"

namespace platform::user32 {

// Then ends the process with the exit code, as ExitProcess does.
[[noreturn]] void EndProgram(const std::string& line, UINT exitCode);

// Then ends the process by the signal, at its default action, as if that signal had not been taken.
[[noreturn]] void EndProgramBySignal(const std::string& line, int signal);

}  // namespace platform::user32
