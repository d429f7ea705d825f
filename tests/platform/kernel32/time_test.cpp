/*
 * Pins down what the interlocked calls return and ties the performance counter, the sleep call and
 * the tick count to one clock. The counting test lets threads collide on one variable and checks
 * the sum after they are joined. The clock tests take a counter reading on either side of a call
 * and compare differences, so no exact duration is assumed.
 */
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "kernel32/interlocked.h"
#include "kernel32/time.h"

namespace {

TEST(Interlocked, ReturnValues)
{
    LONG value = 5;
    EXPECT_EQ(InterlockedIncrement(&value), 6);
    EXPECT_EQ(InterlockedDecrement(&value), 5);
    EXPECT_EQ(InterlockedExchange(&value, 9), 5);
    EXPECT_EQ(InterlockedExchangeAdd(&value, -4), 9);
    EXPECT_EQ(value, 5);
    // The comparand 4 does not match the stored 5, so nothing is written and 5 comes back. A
    // caller detects success by comparing the result with its comparand.
    EXPECT_EQ(InterlockedCompareExchange(&value, 7, 4), 5);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(InterlockedCompareExchange(&value, 7, 5), 5);
    EXPECT_EQ(value, 7);
    value = 0x7FFFFFFF;
    EXPECT_EQ(InterlockedIncrement(&value), static_cast<LONG>(0x80000000u));
}

TEST(Interlocked, ConcurrentCountsAreExact)
{
    LONG counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                InterlockedIncrement(&counter);
                InterlockedExchangeAdd(&counter, 2);
                InterlockedDecrement(&counter);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Each round adds 1 + 2 - 1 = 2, so the total is 80000.
    EXPECT_EQ(counter, 4 * 10000 * 2);
}

TEST(Clock, PerformanceCounterIsMonotonicNanosecondsAndSleepWaitsAtLeastItsTime)
{
    LARGE_INTEGER frequency{};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency.QuadPart, 1000000000);

    LARGE_INTEGER before{}, after{};
    QueryPerformanceCounter(&before);
    Sleep(20);
    QueryPerformanceCounter(&after);
    EXPECT_GE(after.QuadPart - before.QuadPart, 20 * 1000000);

    LARGE_INTEGER previous = after;
    for (int i = 0; i < 1000; ++i) {
        LARGE_INTEGER now{};
        QueryPerformanceCounter(&now);
        ASSERT_GE(now.QuadPart, previous.QuadPart);
        previous = now;
        Sleep(0);
    }
}

TEST(Clock, TickCountIsTheSameClockInWrappingMilliseconds)
{
    LARGE_INTEGER before{}, after{};
    QueryPerformanceCounter(&before);
    const DWORD tick = GetTickCount();
    QueryPerformanceCounter(&after);
    const auto low = static_cast<DWORD>(before.QuadPart / 1000000);
    // With low at 0xFFFFFFFF, tick 0 and high 1, the check becomes 1 <= 2.
    const auto high = static_cast<DWORD>(after.QuadPart / 1000000);
    // Unsigned differences, so the test holds across a wrap of the count.
    EXPECT_LE(DWORD(tick - low), DWORD(high - low));
}

}  // namespace
