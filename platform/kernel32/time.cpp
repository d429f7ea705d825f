/*
 * Provides sleeping and clock readings on top of the POSIX calls. Both the performance counter and
 * the tick count come from one monotonic reading, so changes to the wall clock do not move them.
 */
#include "kernel32/time.h"

#include <cerrno>
#include <ctime>
#include <sched.h>
#include <unistd.h>

#include "kernel32/error.h"

namespace {

constexpr LONGLONG kNanosecondsPerSecond = 1000000000;

LONGLONG MonotonicNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<LONGLONG>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

BOOL Store(LARGE_INTEGER* out, LONGLONG value)
{
    if (out == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    out->QuadPart = value;
    return TRUE;
}

}  // namespace

void Sleep(DWORD milliseconds)
{
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    if (milliseconds == INFINITE) {
        // pause returns after a signal handler has run, so it is called again.
        for (;;) {
            pause();
        }
    }
    // 2500 ms becomes 2 s and 500000000 ns. When a signal interrupts the sleep, nanosleep writes
    // back the time left, and the loop sleeps only for that.
    timespec remaining{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000};
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    return Store(count, MonotonicNanoseconds());
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    return Store(frequency, kNanosecondsPerSecond);
}

DWORD GetTickCount()
{
    // The cast keeps the low 32 bits, so the count restarts after about 49.7 days. Unsigned
    // differences stay right across one wrap.
    return static_cast<DWORD>(MonotonicNanoseconds() / 1000000);
}
