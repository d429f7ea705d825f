/*
 * Puts jobs on the thread a HwndHostThread owns and checks what the caller gets back. Run hands
 * over a callable and is expected to return only once that callable has finished on the host
 * thread, so the lambdas can write to locals of the test by reference. The tests cover failures
 * carried back to the caller, two submitters at once, and teardown, including the window class
 * that live hosts share.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

#include "Win/Os/Exception.h"
#include "Win/Window/HwndHostThread.h"
#include "kernel32/error.h"
#include "kernel32/thread.h"
#include "user32/window.h"

using Ostrel::HwndHostThread;

namespace {

TEST(HwndHostThread, JobsRunOnTheHostThreadAndRunWaitsForThem)
{
    auto host = HwndHostThread::Create();
    DWORD ranOn = 0;
    host->Run([&] {
        // The delay exposes a Run that returns early: ranOn would still be 0 at the first check
        // below.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ranOn = GetCurrentThreadId();
    });
    EXPECT_NE(ranOn, 0u);
    EXPECT_NE(ranOn, GetCurrentThreadId());
    DWORD again = 0;
    host->Run([&] { again = GetCurrentThreadId(); });
    EXPECT_EQ(again, ranOn);
}

TEST(HwndHostThread, AFailingJobComesBackAsItsTextAndTheNextJobRuns)
{
    // Each row pairs a failing job with the exact text expected back. A thrown int carries no
    // message, so a fixed sentence is expected, and an empty function reports the text of
    // std::bad_function_call.
    const struct {
        const char* name;
        std::function<void()> job;
        std::string text;
    } cases[] = {
        {"standard exception", [] { throw std::runtime_error("the job broke"); }, "the job broke"},
        {"engine exception", [] { Ostrel::Throw("engine text"); }, "engine text"},
        {"int", [] { throw 5; }, "An unknown exception was thrown from a HwndHostThread job"},
        {"empty function", std::function<void()>(), std::bad_function_call().what()},
    };
    auto host = HwndHostThread::Create();
    for (const auto& c : cases) {
        try {
            host->Run(c.job);
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const Ostrel::Exception& exception) {
            EXPECT_EQ(std::string(exception.what()), c.text) << c.name;
        }
        // One host serves the whole table, so a failure that ended its thread or blocked its queue
        // would show here.
        bool ran = false;
        host->Run([&] { ran = true; });
        EXPECT_TRUE(ran) << c.name;
    }
}

TEST(HwndHostThread, TwoThreadsSubmittingAtOnceEachReturnAfterTheirOwnJob)
{
    auto host = HwndHostThread::Create();
    constexpr int kJobs = 200;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    auto submit = [&](int& late) {
        for (int i = 0; i < kJobs; ++i) {
            bool done = false;
            host->Run([&] {
                // fetch_add returns the count before the increment: 0 when this job runs alone, 1
                // if the other thread's job is still inside.
                if (running.fetch_add(1) != 0)
                    overlapped = true;
                done = true;
                running.fetch_sub(1);
            });
            // done belongs to this round alone, so a Run released by the other thread's job would
            // find it false.
            if (!done)
                ++late;
        }
    };
    int lateHere = 0;
    int lateThere = 0;
    std::thread other([&] { submit(lateThere); });
    submit(lateHere);
    other.join();
    EXPECT_EQ(lateHere, 0);
    EXPECT_EQ(lateThere, 0);
    EXPECT_FALSE(overlapped.load());
}

TEST(HwndHostThread, AnIdleHostThreadEndsWhenDropped)
{
    auto host = HwndHostThread::Create();
    DWORD id = 0;
    host->Run([&] { id = GetCurrentThreadId(); });
    const auto start = std::chrono::steady_clock::now();
    host.reset();
    // Only a hang guard: the wake-up of the idle thread is immediate, the wait 10 ms a round.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(HwndHostThread, HostThreadsShareOneMessageClassUnregisteredWithTheLast)
{
    // Holds only while no other host is alive in the process.
    EXPECT_EQ(HwndHostThread::MessageWindowClassAtom(), 0);
    auto first = HwndHostThread::Create();
    const ATOM atom = HwndHostThread::MessageWindowClassAtom();
    ASSERT_NE(atom, 0);
    auto second = HwndHostThread::Create();
    EXPECT_EQ(HwndHostThread::MessageWindowClassAtom(), atom);
    first.reset();
    EXPECT_EQ(HwndHostThread::MessageWindowClassAtom(), atom);
    second.reset();
    EXPECT_EQ(HwndHostThread::MessageWindowClassAtom(), 0);
    // Cleared first, so that the code read below comes from the failed unregistering and not from
    // an earlier call.
    SetLastError(0);
    EXPECT_FALSE(UnregisterClassW(MAKEINTATOM(atom), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
}

}  // namespace
