#include "user32/quit_watch.h"

#include <pthread.h>
#include <semaphore.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <system_error>
#include <thread>

#include "kernel32/running_time.h"
#include "user32/program_end.h"

namespace platform::user32 {

namespace {

// A clean end takes well under a second, and 3 s with a save held 3 s on its way to the disk. A
// program still running 10 s after it was asked to end is held by something it cannot get past.
constexpr std::chrono::seconds kLongestEnd{10};
constexpr char kTooLong[] = "Error: the request to quit did not end the program within 10 seconds; ending it now";

sem_t g_wake;
// The process that has the watch; 0: none.
std::atomic<pid_t> g_watching{0};
std::atomic<int> g_first{0};
std::atomic<int> g_second{0};

bool Watched()
{
    return g_watching.load() == ::getpid();
}

bool Tell(std::atomic<int>& request, int signal)
{
    if (!Watched())
        return false;
    request = signal;
    ::sem_post(&g_wake);
    return true;
}

// On CLOCK_MONOTONIC, as the waits are.
using Clock = std::chrono::steady_clock;

// Until woken, or until the time given.
void WaitAtMostUntil(Clock::time_point until)
{
    const auto since = until.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    const timespec limit = {static_cast<time_t>(seconds.count()),
                            static_cast<long>(std::chrono::nanoseconds(since - seconds).count())};
    ::sem_clockwait(&g_wake, CLOCK_MONOTONIC, &limit);
}

void Watch()
{
    while (g_first.load() == 0)
        ::sem_wait(&g_wake);
    RunningTime waited;
    for (;;) {
        WaitAtMostUntil(Clock::now() + RunningTime::kSlice);
        if (const int second = g_second.load())
            EndProgramBySignal("", second);
        waited.Count();
        if (waited.Counted() >= kLongestEnd)
            EndProgramBySignal(kTooLong, g_first.load());
    }
}

}  // namespace

void StartQuitWatch()
{
    static std::once_flag started;
    std::call_once(started, [] {
        if (::sem_init(&g_wake, 0, 0) != 0)
            return;
        try {
            std::thread watch(Watch);
            ::pthread_setname_np(watch.native_handle(), "QuitWatch");
            watch.detach();
            g_watching = ::getpid();
        } catch (const std::system_error&) {
            // Without a watch, a second request still ends the program at once.
        }
    });
}

bool WatchFirstRequest(int signal)
{
    return Tell(g_first, signal);
}

bool EndForSecondRequest(int signal)
{
    return Tell(g_second, signal);
}

}  // namespace platform::user32
