#pragma once
// Time the program could run, rather than time on the clock: a program stopped (Ctrl+Z, a
// debugger) for a minute has not run for that minute, and what it was given time to finish (a
// save's write, its own end) goes on once it is continued. It is counted in slices: each count adds
// the time since the one before, but never more than two slices, so a count that comes after a
// stop adds little, and one that a busy machine held back a little adds all of its time. Whoever
// counts does so about once a slice.

#include <chrono>
#include <cstdint>

namespace platform {

class RunningTime {
public:
    static constexpr std::chrono::milliseconds kSlice{100};

    // Nothing counted yet; the first count adds the time since now.
    RunningTime();

    // Safe in a signal's handler.
    void Count();
    std::chrono::nanoseconds Counted() const { return std::chrono::nanoseconds(m_counted); }

private:
    std::int64_t m_last;  // CLOCK_MONOTONIC, in nanoseconds
    std::int64_t m_counted = 0;
};

}  // namespace platform
