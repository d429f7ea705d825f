#include "user32/display_connection.h"

#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>

#include "kernel32/durable_write.h"

namespace platform::user32 {

namespace {

// A save is a few kilobytes, one sync of the file and one or two of its folder: well under a
// second on a sound disk, a few seconds on a busy spinning or network one. A disk slower than
// this is failing; the save's rename keeps the old save whole meanwhile, and a program without a
// window must not hold the save's lock longer.
constexpr std::chrono::seconds kLongestSaveWait{8};

std::atomic<pid_t> g_program{0};
std::atomic<bool> g_lost{false};

int OnConnectionLost(Display* display)
{
    // A process forked without a new program: SDL's box, which ends as an unanswered box does.
    if (::getpid() != g_program.load())
        ::raise(SIGKILL);
    if (g_lost.exchange(true)) {
        // Another thread met it first and ends the process.
        for (;;)
            ::pause();
    }
    std::fprintf(stderr, "Error: lost the connection to the display %s\n", DisplayString(display));
    ExitProcessAfterWrites(1, kLongestSaveWait);
}

}  // namespace

void WatchDisplayConnection()
{
    static std::once_flag watching;
    std::call_once(watching, [] {
        g_program = ::getpid();
        XSetIOErrorHandler(&OnConnectionLost);
    });
}

bool DisplayConnectionLost()
{
    return g_lost.load();
}

}  // namespace platform::user32
