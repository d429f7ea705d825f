/*
 * Tests the locking, waiting and thread-local storage wrappers. A thread that owns a critical
 * section can enter it again, so a second thread is used to show that a section has really been
 * left. Failures of the system calls are checked by their message through EngineErrorOf.
 */
#include <new>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Win/Os/Exception.h"
#include "Win/Thread/CriticalSection.h"
#include "Win/Thread/Sync.h"
#include "Win/Thread/Tls.h"
#include "kernel32/error.h"

namespace {

// Runs the callable and returns the message of the Ostrel::Exception it throws.
template <class F>
std::string EngineErrorOf(F&& f)
{
    try {
        f();
    } catch (const Ostrel::Exception& exception) {
        return exception.what();
    }
    return "(nothing thrown)";
}

TEST(CriticalSection, ALockEnteredAgainInPlaceLeavesEveryEntryOnDestruction)
{
    Ostrel::CriticalSection section;
    {
        Ostrel::CriticalSection::Lock lock(section);
        lock.Unlock();
        lock.Unlock();  // nothing left to leave
        // Builds a new lock in the same storage without destroying the old one, which is fine
        // because the old one has already left the section. At scope end nested and then lock
        // leave their entries.
        new (&lock) Ostrel::CriticalSection::Lock(section);
        Ostrel::CriticalSection::Lock nested(section);
    }
    // Another thread can take the section, so nothing is still entered.
    std::thread other([&] { Ostrel::CriticalSection::Lock lock(section); });
    // An entry left behind would show as a hang here, not as a failed expectation.
    other.join();
}

TEST(SharedCriticalSection, UsersShareOneSectionWhileAnyHoldsIt)
{
    static constinit Ostrel::SharedCriticalSection shared;
    Ostrel::CriticalSection& first = shared.Acquire();
    Ostrel::CriticalSection* fromOtherThread = nullptr;
    std::thread other([&] {
        // The first user still holds the section, so this must return the same one, and the
        // Release after it must leave it usable for the lock below.
        fromOtherThread = &shared.Acquire();
        shared.Release();
    });
    other.join();
    EXPECT_EQ(fromOtherThread, &first);
    {
        Ostrel::CriticalSection::Lock lock(first);
    }
    shared.Release();
}

TEST(Semaphore, CountTwoIsTakenTwiceThenTryWaitFails)
{
    Ostrel::Semaphore semaphore;
    EXPECT_FALSE(semaphore.TryWait());
    semaphore.Release(2);
    EXPECT_TRUE(semaphore.TryWait());
    EXPECT_TRUE(semaphore.TryWait());
    EXPECT_FALSE(semaphore.TryWait());
    semaphore.Release(1);
    semaphore.Wait();
    EXPECT_FALSE(semaphore.TryWait());
}

TEST(Semaphore, ReleasePastTheMaximumThrowsWithTheSystemText)
{
    Ostrel::Semaphore semaphore;
    // The largest count a semaphore can hold, so one more post is refused.
    semaphore.Release(0x7FFFFFFF);
    EXPECT_EQ(EngineErrorOf([&] { semaphore.Release(1); }),
              "ReleaseSemaphore() failed - " + Ostrel::Win32ErrorText(ERROR_TOO_MANY_POSTS));
}

TEST(Signal, StaysSetOnceSetAndWakesAWaiter)
{
    Ostrel::Signal signal;
    EXPECT_FALSE(signal.TryWait());
    // The waiter may arrive before or after Set; both orders must let it through.
    std::thread waiter([&] { signal.Wait(); });
    signal.Set();
    waiter.join();
    EXPECT_TRUE(signal.TryWait());
    EXPECT_TRUE(signal.TryWait());
}

TEST(Tls, WrappersReachTheSlotAndExhaustionThrows)
{
    const DWORD index = Ostrel::TlsAllocate();
    int value = 0;
    EXPECT_EQ(Ostrel::TlsGet(index), nullptr);
    Ostrel::TlsSet(index, &value);
    EXPECT_EQ(Ostrel::TlsGet(index), &value);

    std::vector<DWORD> taken{index};
    // The loop ends only by the exception. The failing call adds nothing to the list, so taken
    // holds just the slots that need releasing, index included.
    const std::string error = EngineErrorOf([&] {
        for (;;) {
            taken.push_back(Ostrel::TlsAllocate());
        }
    });
    EXPECT_EQ(error, "TlsAlloc() failed");
    // Slots are shared by the whole process, so they are given back for later tests.
    for (DWORD slot : taken) {
        Ostrel::TlsRelease(slot);
    }
}

}  // namespace
