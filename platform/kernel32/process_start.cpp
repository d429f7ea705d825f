// A write never ends a Windows program: a write to a pipe whose reader has gone (a log reader that
// ended with its session, a `| tee` that was closed) fails, and the program goes on. Every program
// built on this layer ignores SIGPIPE from its start, so such a write fails with EPIPE instead of
// ending it halfway through a save. The library's link options name this symbol, so that the
// linker keeps this file in every program.

#include <signal.h>

extern "C" const bool platform_kernel32_started;
const bool platform_kernel32_started = (::signal(SIGPIPE, SIG_IGN), true);
