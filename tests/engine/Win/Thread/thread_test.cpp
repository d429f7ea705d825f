/*
 * Tests how Ostrel::Thread starts a body, passes its options on and reports how it ended. An exit
 * code or an exception from the body is kept until the next Join or Start on the same object,
 * which delivers it once and leaves the object free for another thread. JoinOnce turns one such
 * join into an Outcome that a table of cases can compare. Values noted inside a thread are read
 * after joining it, so no further locking is needed.
 */
#include <atomic>
#include <climits>
#include <functional>
#include <pthread.h>
#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "Win/Os/Exception.h"
#include "Win/Thread/Sync.h"
#include "Win/Thread/Thread.h"

namespace {

int ReturnSeven(void*)
{
    return 7;
}

// How one join ended.
struct Outcome {
    enum Kind { kNone, kEngine, kStandard } kind = kNone;
    std::string message;
    // Preset to a value that no case expects, so a Join that does not write the code is noticed.
    std::uint32_t exitCode = 0xDEAD;
    bool joined = false;
};

Outcome JoinOnce(Ostrel::Thread& thread)
{
    Outcome outcome;
    try {
        // The code is written through the pointer even when Join throws, and the cases expect 1
        // then. The assignment to joined is skipped by a throw, so it stays false.
        outcome.joined = thread.Join(INFINITE, &outcome.exitCode);
    } catch (const Ostrel::Exception& exception) {
        outcome.kind = Outcome::kEngine;
        outcome.message = exception.what();
    } catch (const std::exception& exception) {
        outcome.kind = Outcome::kStandard;
        outcome.message = exception.what();
    }
    return outcome;
}

TEST(Thread, JoinReportsHowTheThreadEnded)
{
    struct Case {
        const char* name;
        std::function<void(Ostrel::Thread&)> start;
        Outcome::Kind kind;
        std::string message;
        std::uint32_t exitCode;
    };
    // The text depends on the standard library, so it is taken from the library itself.
    const std::string badCall = std::bad_function_call().what();
    const Case cases[] = {
        {"returns 7", [](Ostrel::Thread& t) { t.Start(ReturnSeven, nullptr); }, Outcome::kNone, "", 7},
        {"cancelled with 3", [](Ostrel::Thread& t) { t.Start([] { throw Ostrel::xCancelThread{3}; }); }, Outcome::kNone,
         "", 3},
        {"engine exception", [](Ostrel::Thread& t) { t.Start([] { throw Ostrel::Exception("engine failure"); }); },
         Outcome::kEngine, "engine failure", 1},
        {"standard exception", [](Ostrel::Thread& t) { t.Start([] { throw std::runtime_error("std failure"); }); },
         Outcome::kStandard, "std failure", 1},
        {"an int", [](Ostrel::Thread& t) { t.Start([] { throw 42; }); }, Outcome::kEngine,
         "An unknown exception was thrown by a thread", 1},
        {"empty function", [](Ostrel::Thread& t) { t.Start(std::function<void()>()); }, Outcome::kStandard, badCall, 1},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message, since the cases share the same expectations.
        SCOPED_TRACE(c.name);
        Ostrel::Thread thread;
        c.start(thread);
        const Outcome first = JoinOnce(thread);
        EXPECT_EQ(first.kind, c.kind);
        EXPECT_EQ(first.message, c.message);
        EXPECT_EQ(first.exitCode, c.exitCode);
        EXPECT_EQ(first.joined, c.kind == Outcome::kNone);
        // The end is reported once; the next join finds no thread.
        const Outcome second = JoinOnce(thread);
        EXPECT_EQ(second.kind, Outcome::kNone);
        EXPECT_TRUE(second.joined);
        EXPECT_EQ(thread.GetThreadId(), 0u);
    }
}

TEST(Thread, JoinWithTimeOutZeroOnARunningThreadChangesNothing)
{
    Ostrel::Signal release;
    std::atomic<DWORD> idInside{0};
    // Declared after the signal and the id that its body refers to, so it is destroyed, and
    // joined, before them.
    Ostrel::Thread thread;
    thread.Start([&] {
        idInside = GetCurrentThreadId();
        release.Wait();
    });
    // The body cannot finish before release is set, so the thread is certain to be alive for the
    // checks up to that point.
    const DWORD id = thread.GetThreadId();
    EXPECT_NE(id, 0u);
    std::uint32_t code = 99;
    EXPECT_FALSE(thread.Join(0, &code));
    EXPECT_FALSE(thread.TryJoin());
    // A join that times out must not touch the caller's exit code.
    EXPECT_EQ(code, 99u);
    EXPECT_EQ(thread.GetThreadId(), id);
    release.Set();
    EXPECT_TRUE(thread.Join());
    // A body without a return value ends with code 0, which can still be read after the join.
    EXPECT_EQ(thread.ExitCode(), 0u);
    EXPECT_EQ(idInside, id);
}

// A body that notes the priority its thread has while it copies the body, which happens
// before the start signal, and the priority it runs at.
struct PriorityProbe {
    // Marks that no copy has been noted yet; it lies outside the range of thread priorities.
    static constexpr int kUnset = INT_MIN;
    std::thread::id starter;
    std::atomic<int>* atCopy;
    std::atomic<int>* inBody;

    PriorityProbe(std::thread::id s, std::atomic<int>* c, std::atomic<int>* b) : starter(s), atCopy(c), inBody(b) {}
    PriorityProbe(const PriorityProbe& other) : starter(other.starter), atCopy(other.atCopy), inBody(other.inBody)
    {
        int unset = kUnset;
        // Copies made by the starting thread, such as those on the way into Start, would show the
        // starter's priority and are left out.
        if (std::this_thread::get_id() != starter) {
            // Stores only the first copy made on the new thread. A later one may happen after the
            // priority has dropped and must not overwrite it.
            atCopy->compare_exchange_strong(unset, GetThreadPriority(GetCurrentThread()));
        }
    }
    void operator()() const { *inBody = GetThreadPriority(GetCurrentThread()); }
};

TEST(Thread, StartsAtTheHigherPriorityThenDropsToTheRequestedOne)
{
    struct Case {
        int starter;
        int requested;
        int beforeSignal;
        int afterSignal;
    };
    // Before the signal the thread has the higher of the two priorities, afterwards the requested
    // one. With a starter at HIGHEST (2) and BELOW_NORMAL (-1) requested, it copies the body at 2
    // and runs it at -1.
    const Case cases[] = {
        {THREAD_PRIORITY_TIME_CRITICAL, THREAD_PRIORITY_NORMAL, THREAD_PRIORITY_TIME_CRITICAL, THREAD_PRIORITY_NORMAL},
        {THREAD_PRIORITY_NORMAL, THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_ABOVE_NORMAL,
         THREAD_PRIORITY_ABOVE_NORMAL},
        {THREAD_PRIORITY_HIGHEST, THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_HIGHEST, THREAD_PRIORITY_BELOW_NORMAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.starter << " starts " << c.requested);
        std::atomic<int> atCopy{PriorityProbe::kUnset};
        std::atomic<int> inBody{PriorityProbe::kUnset};
        // A separate thread takes the starter's priority, so the thread that runs the tests keeps
        // its own.
        std::thread starter([&] {
            SetThreadPriority(GetCurrentThread(), c.starter);
            Ostrel::Thread thread;
            Ostrel::Thread::Options options;
            options.priority = c.requested;
            thread.Start(PriorityProbe(std::this_thread::get_id(), &atCopy, &inBody), options);
            thread.Join();
        });
        starter.join();
        EXPECT_EQ(atCopy, c.beforeSignal);
        EXPECT_EQ(inBody, c.afterSignal);
    }
}

int ReportPriorityAndStack(void* out)
{
    // Must match the type of the pair whose address the test passes to StartWith.
    auto* results = static_cast<std::pair<int, size_t>*>(out);
    results->first = GetThreadPriority(GetCurrentThread());
    pthread_attr_t attributes;
    // Reads the attributes the running thread really has, not the ones that were asked for.
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &results->second);
    pthread_attr_destroy(&attributes);
    return 0;
}

TEST(Thread, StartWithPassesStackSizeAndPriority)
{
    std::pair<int, size_t> results{};
    Ostrel::Thread thread;
    thread.StartWith(ReportPriorityAndStack, &results, 32 * 1024, THREAD_PRIORITY_ABOVE_NORMAL);
    thread.Join();
    EXPECT_EQ(results.first, THREAD_PRIORITY_ABOVE_NORMAL);
    // Only 32 KiB were asked for, so a small request must be raised to at least 256 KiB.
    EXPECT_GE(results.second, 256u * 1024);
}

TEST(Thread, StartRethrowsThePreviousThreadsEndAndStartsNothing)
{
    Ostrel::Thread thread;
    thread.Start([] { throw std::runtime_error("first"); });
    std::atomic<bool> secondRan{false};
    try {
        // Start first waits for the previous thread and rethrows its exception, so the new body
        // must not run.
        thread.Start([&] { secondRan = true; });
        ADD_FAILURE() << "Start did not rethrow";
    } catch (const std::exception& exception) {
        EXPECT_STREQ(exception.what(), "first");
    }
    // The failed Start has already delivered the first thread's end, so this join finds nothing to
    // report.
    EXPECT_TRUE(thread.Join());
    EXPECT_FALSE(secondRan);

    // Restarting after a clean end works.
    thread.Start([&] { secondRan = true; });
    EXPECT_TRUE(thread.Join());
    EXPECT_TRUE(secondRan);
}

TEST(Thread, DestructionJoinsAndSwallowsTheEnd)
{
    std::atomic<bool> finished{false};
    {
        Ostrel::Thread thread;
        thread.Start([&] {
            finished = true;
            // The exception must not leave the destructor, which would end the program.
            throw Ostrel::Exception("never seen");
        });
    }
    // Reliable only because the destructor waits for the body before the scope is left.
    EXPECT_TRUE(finished);
}

TEST(Thread, SetThreadNameNamesTheCallingThread)
{
    // Linux limits a thread name to 15 characters and a terminator; the 12 used here fit.
    char name[16] = {};
    Ostrel::Thread thread;
    thread.Start([&] {
        Ostrel::SetThreadName("VolumeLoader");
        // Read by the thread itself, while it still exists.
        pthread_getname_np(pthread_self(), name, sizeof name);
    });
    thread.Join();
    EXPECT_STREQ(name, "VolumeLoader");
}

}  // namespace
