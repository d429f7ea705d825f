/*
 * Checks counted references, atomic counters, a spin lock and a singleton holder, on one thread
 * and with several threads competing. The test objects record their construction and destruction,
 * which shows exactly when the last reference or user has gone. References are tried with two
 * kinds of object: one releases through a callback in its header, the other through a
 * ReferenceCounting specialisation. The threads are joined before the totals are read.
 */
#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrel/core/Atomic.h"
#include "Ostrel/core/Reference.h"
#include "Ostrel/core/SingletonHolder.h"
#include "Ostrel/core/SpinLock.h"

namespace {

// ---- counted objects and references ----

struct Counted : Ostrel::CountedHeader {
    // Only records the call and frees nothing: the objects live on the stack, and the tests read
    // them after the last release.
    static void Destroy(void* argument)
    {
        auto* object = static_cast<Counted*>(argument);
        ++object->destroyCalls;
        object->lastArgument = argument;
    }
    Counted() : CountedHeader(&Destroy, this) {}
    int destroyCalls = 0;
    void* lastArgument = nullptr;
};

TEST(Reference, TheLastReleaseCallsTheDestroyCallbackOnceWithItsArgument)
{
    Counted object;
    {
        // Adopt takes over the count of 1 that a new object starts with. The copy raises it to 2,
        // the move leaves it there, and the end of the block gives back the last one.
        auto first = Ostrel::Reference<Counted>::Adopt(&object);
        Ostrel::Reference<Counted> copy = first;
        EXPECT_EQ(object.referenceCount, 2);
        Ostrel::Reference<Counted> moved = std::move(copy);
        EXPECT_FALSE(copy);
        EXPECT_EQ(object.referenceCount, 2);
        moved.Reset();
        EXPECT_EQ(object.referenceCount, 1);
        EXPECT_EQ(object.destroyCalls, 0);
    }
    EXPECT_EQ(object.referenceCount, 0);
    EXPECT_EQ(object.destroyCalls, 1);
    EXPECT_EQ(object.lastArgument, &object);
}

TEST(Reference, MoveAssignmentReleasesTheHeldObjectAndEmptiesTheSource)
{
    Counted a;
    Counted b;
    auto held = Ostrel::Reference<Counted>::Adopt(&a);
    auto other = Ostrel::Reference<Counted>::Adopt(&b);
    held = std::move(other);
    EXPECT_EQ(a.destroyCalls, 1);
    EXPECT_FALSE(other);
    EXPECT_EQ(held.Get(), &b);
    held = held;  // self-assignment keeps the count
    EXPECT_EQ(b.referenceCount, 1);
    // Detach hands out the pointer without releasing it, so b still has its count and is not
    // destroyed.
    EXPECT_EQ(held.Detach(), &b);
    EXPECT_EQ(b.destroyCalls, 0);
}

TEST(Reference, CopiesOnManyThreadsBalanceExactly)
{
    Counted object;
    auto reference = Ostrel::Reference<Counted>::Adopt(&object);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The threads only read the shared reference; it is the count that they change together. A
        // lost update among the 20000 copies would leave it at something other than 1.
        threads.emplace_back([&] {
            for (int i = 0; i < 5000; ++i) {
                Ostrel::Reference<Counted> copy = reference;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(object.referenceCount, 1);
    EXPECT_EQ(object.destroyCalls, 0);
}

// A kind with a plain count and its own release.
struct Plain : Ostrel::PlainCounted {
    int deleted = 0;
};
// Counts the last release instead of deleting, because the object is on the stack.
void ReleasePlain(Plain* object)
{
    if (--object->referenceCount == 0) {
        ++object->deleted;
    }
}

}  // namespace

// Has to stand in a scope that encloses Ostrel, so the unnamed namespace is closed around it, and
// ahead of the first use of Reference<Plain>.
template <>
struct Ostrel::ReferenceCounting<Plain> {
    static void Add(Plain* object) { AddRefCounted(object); }
    static void Release(Plain* object) { ReleasePlain(object); }
};

namespace {

TEST(Reference, PlainlyCountedKindsUseTheirOwnPair)
{
    Plain object;
    {
        auto reference = Ostrel::Reference<Plain>::Adopt(&object);
        // Adds the count that the second Adopt then takes over; without it two references would
        // share one count. With the copy, 1 + 1 + 1 makes 3.
        EXPECT_EQ(Ostrel::AddRefCounted(&object), &object);
        auto second = Ostrel::Reference<Plain>::Adopt(&object);
        auto third = second;
        EXPECT_EQ(object.referenceCount, 3u);
    }
    EXPECT_EQ(object.referenceCount, 0u);
    EXPECT_EQ(object.deleted, 1);
}

// ---- atomic counters and the spin lock ----

TEST(Atomic, CountersReturnTheNewValue)
{
    LONG counter = 10;
    EXPECT_EQ(Ostrel::AtomicIncrement(counter), 11);
    EXPECT_EQ(Ostrel::AtomicDecrement(counter), 10);
    EXPECT_EQ(Ostrel::AtomicAdd(counter, 5), 15);
    EXPECT_EQ(Ostrel::AtomicSubtract(counter, 20), -5);
    EXPECT_EQ(counter, -5);
}

TEST(SpinLock, ExcludesOtherThreadsAndUnlocksEarlyOnce)
{
    static Ostrel::SpinLock lock;  // zero-initialised storage is a free lock
    long total = 0;                // guarded by the lock alone
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 5000; ++i) {
                Ostrel::SpinLock::Guard guard(lock);
                ++total;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(total, 4 * 5000);

    {
        Ostrel::SpinLock::Guard guard(lock);
        // From here the first guard holds nothing, so a second one can take the lock within the
        // same scope.
        guard.Unlock();
        EXPECT_EQ(lock.word, 0);
        Ostrel::SpinLock::Guard again(lock);  // would never return if the lock were still held
        EXPECT_EQ(lock.word, 1);
    }
    EXPECT_EQ(lock.word, 0);
}

// ---- singleton holder ----

struct Tracked {
    // Shared by the tests of this type, so the fixture sets both counters back to 0 before a test
    // starts.
    static inline std::atomic<int> constructed{0};
    static inline std::atomic<int> destroyed{0};
    static inline bool failNext = false;
    Tracked()
    {
        // Clears the flag before throwing, so just one construction fails and the next succeeds.
        // The failed one is not counted as constructed.
        if (std::exchange(failNext, false)) {
            throw std::runtime_error("constructor failed");
        }
        ++constructed;
    }
    ~Tracked() { ++destroyed; }
    int value = 5;
};

class SingletonHolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        Tracked::constructed = 0;
        Tracked::destroyed = 0;
    }
};

TEST_F(SingletonHolderTest, TwoThreadsRacingOnAFreshHolderMakeOneObject)
{
    // Only the first acquisition can race, so a round needs a new holder. The counters run on
    // through the rounds, hence round + 1.
    for (int round = 0; round < 50; ++round) {
        Ostrel::SingletonHolder<Tracked> holder;
        std::atomic<int> ready{0};
        Tracked* seen[2] = {};
        auto racer = [&](int i) {
            ++ready;
            // Waits until both threads are running, so that their Acquire calls come as close
            // together as possible.
            while (ready < 2) {
            }
            seen[i] = holder.Acquire();
        };
        std::thread a(racer, 0);
        std::thread b(racer, 1);
        a.join();
        b.join();
        ASSERT_EQ(Tracked::constructed, round + 1);
        EXPECT_EQ(seen[0], seen[1]);
        // Both callers count as users although one object was made, so two releases are needed.
        EXPECT_EQ(holder.UserCount(), 2u);
        holder.Release();
        holder.Release();
        EXPECT_EQ(Tracked::destroyed, round + 1);
    }
}

TEST_F(SingletonHolderTest, TryGetOnAnUnmadeObjectLeavesTheHolderUntouched)
{
    Ostrel::SingletonHolder<Tracked> fresh;
    EXPECT_FALSE(fresh.TryGet());
    EXPECT_EQ(fresh.UserCount(), 0u);

    // A holder kept from start-up has a user but, until someone acquires, no object.
    Ostrel::SingletonHolder<Tracked> kept(1);
    EXPECT_FALSE(kept.TryGet());
    EXPECT_EQ(kept.UserCount(), 1u);
    EXPECT_EQ(Tracked::constructed, 0);

    // The initial user, the Get and the TryGet make three. After two are given back, the initial
    // one still keeps the object alive.
    auto made = kept.Get();
    auto tried = kept.TryGet();
    ASSERT_TRUE(tried);
    EXPECT_EQ(tried.Get(), made.Get());
    EXPECT_EQ(kept.UserCount(), 3u);
    Ostrel::SingletonHolder<Tracked>::ReleaseRef(tried);
    Ostrel::SingletonHolder<Tracked>::ReleaseRef(made);
    EXPECT_EQ(Tracked::destroyed, 0);
    kept.Release();  // the exit-time release of the initial user
    EXPECT_EQ(Tracked::destroyed, 1);
}

TEST_F(SingletonHolderTest, TheLastReleaseDestroysAndTheNextAcquireMakesANewObject)
{
    Ostrel::SingletonHolder<Tracked> holder;
    {
        // One handle is released by hand and emptied, so its destructor does not release again;
        // the other releases at the end of the block, and that destroys the object.
        auto first = holder.Get();
        auto second = holder.Get();
        EXPECT_EQ(first.Get(), second.Get());
        Ostrel::SingletonHolder<Tracked>::ReleaseRef(first);
        EXPECT_FALSE(first);
        EXPECT_EQ(Tracked::destroyed, 0);
    }
    EXPECT_EQ(Tracked::destroyed, 1);
    EXPECT_EQ(holder.UserCount(), 0u);
    holder.Release();  // an unbalanced release changes nothing
    EXPECT_EQ(holder.UserCount(), 0u);
    EXPECT_EQ(holder.Acquire()->value, 5);
    EXPECT_EQ(Tracked::constructed, 2);
    holder.Release();
}

TEST_F(SingletonHolderTest, StaticStorageHoldsTheObjectInPlace)
{
    static Ostrel::SingletonStorage<Tracked> storage;
    // Constant initialisation needs a storage address known at compile time, so the storage is
    // static too. The object is built in these bytes, and a later one gets the same address.
    static constinit Ostrel::SingletonHolder<Tracked> holder{storage};
    Tracked* object = holder.Acquire();
    EXPECT_EQ(static_cast<void*>(object), static_cast<void*>(storage.bytes));
    holder.Release();
    EXPECT_EQ(Tracked::destroyed, 1);
    EXPECT_EQ(static_cast<void*>(holder.Acquire()), static_cast<void*>(storage.bytes));
    holder.Release();
}

TEST_F(SingletonHolderTest, AThrowingConstructorTakesItsUserBack)
{
    Ostrel::SingletonHolder<Tracked> holder;
    Tracked::failNext = true;
    // The failed attempt must leave no user behind; otherwise the single release below would not
    // destroy the object made by the retry.
    EXPECT_THROW(holder.Acquire(), std::runtime_error);
    EXPECT_EQ(holder.UserCount(), 0u);
    EXPECT_FALSE(holder.TryGet());
    EXPECT_NE(holder.Acquire(), nullptr);
    holder.Release();
    EXPECT_EQ(Tracked::destroyed, 1);
}

}  // namespace
