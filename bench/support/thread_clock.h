#pragma once
// The calling thread's own processor time as a std::chrono clock: steps timed one by one on a busy
// machine would otherwise count the time other programs take. ProcessClock is the same for the
// whole process, every thread's time together.

#include <sys/types.h>
#include <time.h>

#include <chrono>

namespace bench {

template <typename Clock>
std::chrono::time_point<Clock, std::chrono::nanoseconds> ReadProcessorClock(clockid_t clock)
{
    timespec at{};
    clock_gettime(clock, &at);
    return std::chrono::time_point<Clock, std::chrono::nanoseconds>(std::chrono::seconds(at.tv_sec) +
                                                                    std::chrono::nanoseconds(at.tv_nsec));
}

struct ThreadClock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<ThreadClock, duration>;

    static time_point now() { return ReadProcessorClock<ThreadClock>(CLOCK_THREAD_CPUTIME_ID); }

    // The processor time of another thread of this process, named by its Linux thread id (as in
    // /proc/self/task), for work the engine hands to a thread of its own. The clock id is the one
    // the kernel gives a thread's processor time, made as glibc's pthread_getcpuclockid makes it;
    // a thread that has ended reads as the epoch.
    static time_point now(pid_t thread) { return ReadProcessorClock<ThreadClock>((~clockid_t(thread) << 3) | 6); }
};

struct ProcessClock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<ProcessClock, duration>;

    static time_point now() { return ReadProcessorClock<ProcessClock>(CLOCK_PROCESS_CPUTIME_ID); }
};

}  // namespace bench
