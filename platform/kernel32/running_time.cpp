/*
 * Adds up time from the monotonic clock, limiting what a single count can add.
 */
#include "kernel32/running_time.h"

#include <time.h>

#include <algorithm>

namespace platform {

namespace {

std::int64_t Now()
{
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

}  // namespace

RunningTime::RunningTime() : m_last(Now()) {}

void RunningTime::Count()
{
    const std::int64_t now = Now();
    // The cap is 200 ms: a gap of 130 ms counts whole, a stop of a minute counts as 200 ms.
    m_counted += std::min<std::int64_t>(now - m_last, std::chrono::nanoseconds(2 * kSlice).count());
    m_last = now;
}

}  // namespace platform
