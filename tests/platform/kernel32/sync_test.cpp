/*
 * Checks the Win32 synchronisation objects and the waits on them: critical sections, events,
 * semaphores, and waits for one or several handles. Most tests use a time-out of 0 to probe an
 * object's state without blocking, bearing in mind that a successful wait may itself change that
 * state. Tests with threads use INFINITE waits and join, so a lost wake-up shows as a hang rather
 * than a failed check.
 */
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "kernel32/error.h"
#include "kernel32/sync.h"
#include "kernel32/thread.h"
#include "kernel32/wait.h"

namespace {

TEST(CriticalSection, IsReentrantAndExcludesOtherThreads)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    long total = 0;  // deliberately plain: only the section guards it
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 5000; ++i) {
                EnterCriticalSection(&section);
                // A section that its owner could not enter again would block the thread for good
                // here.
                EnterCriticalSection(&section);
                ++total;
                LeaveCriticalSection(&section);
                // One of the two entries is still held, so this addition is guarded as well. If
                // the first leave freed the section, threads could lose updates and the total
                // would fall short of 40000.
                ++total;
                LeaveCriticalSection(&section);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(total, 4 * 5000 * 2);
    DeleteCriticalSection(&section);
}

TEST(Event, ResetModesAndInitialState)
{
    struct Case {
        BOOL manual;
        BOOL initial;
        // Results of three waits with time-out 0 after creation, then after one SetEvent.
        DWORD afterCreate;
        // A manual event satisfies both waits; an automatic one is cleared by the first, so the
        // second times out.
        DWORD afterSet[2];
    };
    const Case cases[] = {
        {TRUE, FALSE, WAIT_TIMEOUT, {WAIT_OBJECT_0, WAIT_OBJECT_0}},
        {TRUE, TRUE, WAIT_OBJECT_0, {WAIT_OBJECT_0, WAIT_OBJECT_0}},
        {FALSE, FALSE, WAIT_TIMEOUT, {WAIT_OBJECT_0, WAIT_TIMEOUT}},
        {FALSE, TRUE, WAIT_OBJECT_0, {WAIT_OBJECT_0, WAIT_TIMEOUT}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "manual " << c.manual << " initial " << c.initial);
        HANDLE event = CreateEventW(nullptr, c.manual, c.initial, nullptr);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(WaitForSingleObject(event, 0), c.afterCreate);
        // Puts every case into the same clear state, whether or not the wait above has already
        // consumed the signal.
        EXPECT_TRUE(ResetEvent(event));
        EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
        EXPECT_TRUE(SetEvent(event));
        EXPECT_EQ(WaitForSingleObject(event, 0), c.afterSet[0]);
        EXPECT_EQ(WaitForSingleObject(event, 0), c.afterSet[1]);
        EXPECT_TRUE(CloseHandle(event));
    }
}

// It does not matter whether a thread is already waiting when the event is set: a manual event
// stays set, so a late one passes straight through.
TEST(Event, SetWakesEveryBlockedWaiterOfAManualEvent)
{
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i) {
        waiters.emplace_back([&] {
            if (WaitForSingleObject(event, INFINITE) == WAIT_OBJECT_0) {
                ++woken;
            }
        });
    }
    SetEvent(event);
    for (auto& waiter : waiters) {
        waiter.join();
    }
    EXPECT_EQ(woken, 3);
    // Closed only after the joins, as the waiters use the handle until then.
    CloseHandle(event);
}

TEST(Wait, TimesOutOnAnObjectThatStaysClear)
{
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 20), WAIT_TIMEOUT);
    CloseHandle(event);
    // A running thread's own pseudo-handle never becomes signalled while it waits.
    EXPECT_EQ(WaitForSingleObject(GetCurrentThread(), 0), WAIT_TIMEOUT);
}

TEST(Wait, FailsOnHandlesThatNameNothingWaitable)
{
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    CloseHandle(event);
    // The closed handle, null and INVALID_HANDLE_VALUE must fail at once, with an error and not a
    // time-out.
    for (HANDLE handle : {event, static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE}) {
        SetLastError(0);
        EXPECT_EQ(WaitForSingleObject(handle, 0), WAIT_FAILED);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
    SetLastError(0);
    EXPECT_FALSE(SetEvent(event));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// Runs one set of handles through waits for any and for all, with the semaphore's single count
// showing which waits took something.
TEST(Wait, MultipleObjects)
{
    HANDLE a = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE b = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    HANDLE c = CreateSemaphoreW(nullptr, 1, 1, nullptr);
    const HANDLE all[] = {a, b, c};

    // The event at index 1 and the semaphore at index 2 are both ready; the lowest index is
    // reported, and the semaphore keeps its count.
    EXPECT_EQ(WaitForMultipleObjects(3, all, FALSE, 0), WAIT_OBJECT_0 + 1);
    // The first event is still clear, so not all three are ready.
    EXPECT_EQ(WaitForMultipleObjects(3, all, TRUE, 0), WAIT_TIMEOUT);
    // A wait for all that did not end takes nothing: the semaphore still has its count.
    SetEvent(a);
    // Now all are ready, and this wait takes the semaphore's only count, which the next two waits
    // find gone.
    EXPECT_EQ(WaitForMultipleObjects(3, all, TRUE, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(c, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForMultipleObjects(1, &c, FALSE, 10), WAIT_TIMEOUT);

    // The same handle twice in a wait for all is an error, as is a count of zero below.
    const HANDLE twice[] = {a, a};
    SetLastError(0);
    EXPECT_EQ(WaitForMultipleObjects(2, twice, TRUE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    SetLastError(0);
    EXPECT_EQ(WaitForMultipleObjects(0, all, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    for (HANDLE handle : all) {
        CloseHandle(handle);
    }
}

TEST(Wait, ABlockedWaitEndsWhenAnotherThreadSignals)
{
    HANDLE semaphore = CreateSemaphoreW(nullptr, 0, 10, nullptr);
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    const HANDLE both[] = {semaphore, event};
    // The signal may come before the wait has begun; the event then stays set until the wait takes
    // it, so either order ends well.
    std::thread signaller([&] { SetEvent(event); });
    // The semaphore at index 0 stays empty, so only the event at index 1 can end the wait.
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, INFINITE), WAIT_OBJECT_0 + 1);
    signaller.join();
    CloseHandle(semaphore);
    CloseHandle(event);
}

TEST(Semaphore, CreationLimits)
{
    struct Case {
        LONG initial;
        LONG maximum;
        bool valid;
    };
    // The maximum must be above zero and the initial count between zero and the maximum, both ends
    // included: {2, 2} is valid, {6, 5} is not.
    const Case cases[] = {
        {0, 0x7FFFFFFF, true}, {2, 2, true}, {0, 0, false}, {-1, 5, false}, {6, 5, false}, {0, -1, false},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        HANDLE semaphore = CreateSemaphoreW(nullptr, c.initial, c.maximum, nullptr);
        EXPECT_EQ(semaphore != nullptr, c.valid) << c.initial << "/" << c.maximum;
        if (semaphore != nullptr) {
            CloseHandle(semaphore);
        } else {
            EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        }
    }
}

TEST(Semaphore, ReleaseCountsUpToTheMaximumAndWaitsTakeOneEach)
{
    HANDLE semaphore = CreateSemaphoreW(nullptr, 0, 0x7FFFFFFF, nullptr);
    LONG previous = -1;
    EXPECT_TRUE(ReleaseSemaphore(semaphore, 2, &previous));
    EXPECT_EQ(previous, 0);
    // The two counts released satisfy two waits, and the third finds none.
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);

    // Fills the semaphore from 0 to its maximum in one release, so that one more would exceed it.
    EXPECT_TRUE(ReleaseSemaphore(semaphore, 0x7FFFFFFF, nullptr));
    previous = -1;
    SetLastError(0);
    EXPECT_FALSE(ReleaseSemaphore(semaphore, 1, &previous));
    EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_POSTS);
    // A failed release leaves the caller's variable alone.
    EXPECT_EQ(previous, -1);
    // A release must add at least one.
    for (LONG bad : {0, -1}) {
        SetLastError(0);
        EXPECT_FALSE(ReleaseSemaphore(semaphore, bad, nullptr));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    CloseHandle(semaphore);
}

TEST(Semaphore, EachReleasedCountWakesOneBlockedWaiter)
{
    HANDLE semaphore = CreateSemaphoreW(nullptr, 0, 100, nullptr);
    std::atomic<int> taken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i) {
        waiters.emplace_back([&] {
            if (WaitForSingleObject(semaphore, INFINITE) == WAIT_OBJECT_0) {
                ++taken;
            }
        });
    }
    // One release of four counts must let all four threads through, whether they are blocked
    // already or come to wait later.
    ReleaseSemaphore(semaphore, 4, nullptr);
    for (auto& waiter : waiters) {
        waiter.join();
    }
    EXPECT_EQ(taken, 4);
    // Each thread took exactly one count, so nothing is left over.
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);
    CloseHandle(semaphore);
}

// A name makes creation fail outright, rather than giving an unnamed object that a caller would
// believe shared.
TEST(NamedObjects, AreNotSupported)
{
    SetLastError(0);
    EXPECT_EQ(CreateEventW(nullptr, TRUE, FALSE, u"name"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    SetLastError(0);
    EXPECT_EQ(CreateSemaphoreW(nullptr, 0, 1, u"name"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
}

}  // namespace
