#pragma once
// The calling thread's own processor time as a std::chrono clock: steps timed one by one on a busy
// machine would otherwise count the time other programs take.

#include <time.h>

#include <chrono>

namespace bench {

struct ThreadClock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<ThreadClock, duration>;

    static time_point now()
    {
        timespec at;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &at);
        return time_point(std::chrono::seconds(at.tv_sec) + std::chrono::nanoseconds(at.tv_nsec));
    }
};

}  // namespace bench
