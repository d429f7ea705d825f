// What every program built on this layer does as it starts, before anything of its own runs.
//
// A program started with its standard streams closed (`program 2>&-`, as some launchers start
// one) would have the first file or connection it opens take descriptor 2: what it writes to
// stderr would then go into that file, or into its connection to the X server, which then waits
// for a reply that never comes. Each of descriptors 0, 1 and 2 that is closed is opened on
// /dev/null instead, so that a write to such a stream goes nowhere and the program goes on.
//
// A write never ends a Windows program: a write to a pipe whose reader has gone (a log reader that
// ended with its session, a `| tee` that was closed) fails, and the program goes on. SIGPIPE is
// ignored, so that such a write fails with EPIPE instead of ending the program halfway through a
// save.
//
// Both run from the program's pre-initialisation, ahead of the shared libraries' initialisers and
// of every static constructor. The library's link options name the entry's symbol, so that the
// linker keeps this file in every program.

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

void OpenClosedStandardStreamsOnDevNull()
{
    for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
        if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free descriptor: this one, as those below it are open.
        const int opened = ::open("/dev/null", O_RDWR);
        if (opened > stream) {
            ::dup2(opened, stream);
            ::close(opened);
        }
    }
}

void StartProcess(int, char**, char**)
{
    OpenClosedStandardStreamsOnDevNull();
    ::signal(SIGPIPE, SIG_IGN);
}

}  // namespace

extern "C" {
using PreInitialiser = void (*)(int, char**, char**);
extern const PreInitialiser platform_kernel32_started;
[[gnu::used, gnu::section(".preinit_array")]] const PreInitialiser platform_kernel32_started = &StartProcess;
}
