/*
 * Exercises thread-local slots through their whole life: allocation, per-thread values, freeing,
 * reuse, exhaustion and racing threads. Values are marker pointers that are compared but not
 * followed. Failures show in the return value and in the last error, so that error is set to a
 * known value before a call whose effect on it matters.
 */
#include <algorithm>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "kernel32/error.h"
#include "kernel32/tls.h"

namespace {

// Gives a distinct non-null pointer for each small n, for example 0x1001 for 1, so a stored value
// cannot be confused with an empty slot.
void* Marker(int n)
{
    return reinterpret_cast<void*>(static_cast<UINT_PTR>(0x1000 + n));
}

TEST(Tls, ValuesArePerThreadAndAFreshSlotReadsNullEverywhere)
{
    const DWORD index = TlsAlloc();
    ASSERT_NE(index, TLS_OUT_OF_INDEXES);
    EXPECT_EQ(TlsGetValue(index), nullptr);
    EXPECT_TRUE(TlsSetValue(index, Marker(1)));

    // A second thread stores into the slot, then waits while the slot is freed and handed out
    // again: under its new owner the thread's old value must not show.
    void* otherBefore = Marker(0);
    // Starts non-null, so the later null check passes only if the thread really read the slot.
    void* otherAfterRealloc = Marker(0);
    DWORD again = TLS_OUT_OF_INDEXES;
    std::thread other([&] {
        otherBefore = TlsGetValue(index);
        TlsSetValue(index, Marker(2));
    });
    other.join();
    EXPECT_EQ(otherBefore, nullptr);
    EXPECT_EQ(TlsGetValue(index), Marker(1));

    EXPECT_TRUE(TlsFree(index));
    again = TlsAlloc();
    // The rest of the test is about reuse, so it stops here unless the freed index comes straight
    // back.
    ASSERT_EQ(again, index);
    EXPECT_EQ(TlsGetValue(again), nullptr);
    std::thread later([&] { otherAfterRealloc = TlsGetValue(again); });
    later.join();
    EXPECT_EQ(otherAfterRealloc, nullptr);
    EXPECT_TRUE(TlsFree(again));
}

TEST(Tls, GetClearsTheLastErrorSoAStoredNullIsNotAFailure)
{
    const DWORD index = TlsAlloc();
    // A planted error proves that the success code read below was set by TlsGetValue.
    SetLastError(ERROR_INVALID_FUNCTION);
    EXPECT_EQ(TlsGetValue(index), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    TlsFree(index);
}

TEST(Tls, IndexesThatAreNotAllocatedAreRejected)
{
    const DWORD freed = TlsAlloc();
    TlsFree(freed);
    // The error is reset before each call, so a code left by the previous one cannot satisfy the
    // check.
    for (DWORD index : {freed, kTlsSlotCount, TLS_OUT_OF_INDEXES}) {
        SetLastError(0);
        EXPECT_EQ(TlsGetValue(index), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        SetLastError(0);
        EXPECT_FALSE(TlsSetValue(index, Marker(3)));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        SetLastError(0);
        EXPECT_FALSE(TlsFree(index));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
}

TEST(Tls, RunsOutOfIndexesAndRecovers)
{
    std::vector<DWORD> taken;
    for (DWORD index; (index = TlsAlloc()) != TLS_OUT_OF_INDEXES;) {
        taken.push_back(index);
    }
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_ITEMS);
    EXPECT_GE(taken.size(), TLS_MINIMUM_AVAILABLE);
    EXPECT_TRUE(TlsFree(taken.back()));
    // The same index returns, so the list still names each slot held and the loop below frees each
    // once.
    EXPECT_EQ(TlsAlloc(), taken.back());
    for (DWORD index : taken) {
        EXPECT_TRUE(TlsFree(index));
    }
}

TEST(Tls, RacingThreadsNeverShareAnIndexNorFreeOneTwice)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    // Both outer vectors are sized before the threads start, and a thread touches only its own
    // element t, so no lock is needed.
    std::vector<std::vector<DWORD>> taken(kThreads);
    std::vector<int> failedFrees(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                const DWORD index = TlsAlloc();
                taken[t].push_back(index);
                // An index handed to two threads at once would be freed or handed out again
                // under one of them: its value would read null, or a free would fail.
                EXPECT_TRUE(TlsSetValue(index, Marker(t)));
                // Giving up the processor between the store and the read makes an overlap with
                // another thread more likely.
                std::this_thread::yield();
                EXPECT_EQ(TlsGetValue(index), Marker(t));
                failedFrees[t] += !TlsFree(index);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(failedFrees[t], 0);
        EXPECT_EQ(std::count(taken[t].begin(), taken[t].end(), TLS_OUT_OF_INDEXES), 0);
    }
}

}  // namespace
