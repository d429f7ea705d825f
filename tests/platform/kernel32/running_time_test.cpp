// Running time counts what passed between counts, but a gap of more than two slices (the program
// stopped) as two slices only.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "kernel32/running_time.h"

namespace {

using platform::RunningTime;

TEST(RunningTime, AGapLongerThanTwoSlicesCountsAsTwo)
{
    RunningTime time;
    EXPECT_EQ(time.Counted(), std::chrono::nanoseconds(0));
    std::this_thread::sleep_for(RunningTime::kSlice / 2);
    time.Count();
    const std::chrono::nanoseconds ran = time.Counted();
    EXPECT_GE(ran, RunningTime::kSlice / 2);
    EXPECT_LE(ran, 2 * RunningTime::kSlice);
    std::this_thread::sleep_for(3 * RunningTime::kSlice);
    time.Count();
    EXPECT_EQ(time.Counted(), ran + 2 * RunningTime::kSlice);
}

}  // namespace
