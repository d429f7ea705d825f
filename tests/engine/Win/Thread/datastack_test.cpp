/*
 * Exercises the per-thread scratch stack behind DataStack and the stopwatch built on a millisecond
 * tick. Each DataStack case runs its body through OnFreshThread, so the thread starts with an
 * empty stack and no context record, and the byte and frame counts can be compared with exact
 * values. Allocation objects push on construction and pop at scope end, which is why inner braces
 * mark the places where pops happen. The stopwatch cases replace time with FakeClock, apart from
 * the last, which uses the real tick.
 */
#include <cstdint>
#include <thread>

#include <gtest/gtest.h>

#include "Win/Os/Exception.h"
#include "Win/Thread/DataStack.h"
#include "Win/Thread/Stopwatch.h"
#include "Win/Thread/ThreadContextRecord.h"

namespace {

using Ostrel::DataStack;

std::uintptr_t Address(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

// Each test runs on its own thread, so it starts without a scratch stack.
template <class F>
void OnFreshThread(F&& f)
{
    std::thread thread(std::forward<F>(f));
    thread.join();
}

TEST(DataStack, PaddingAlignsAndPopsReturnTheTopExactly)
{
    OnFreshThread([] {
        DataStack::Allocation keep(1, 1);  // keeps the block alive across the pops below
        // The first push sits at the base of the block and takes one byte, so start is base + 1
        // and start - 1 below is the base again.
        const std::uintptr_t start = Address(keep.Get()) + 1;
        {
            DataStack::Allocation small(3, 1);
            DataStack::Allocation aligned(16, 16);
            EXPECT_EQ(Address(small.Get()), start);
            EXPECT_EQ(Address(aligned.Get()) % 16, 0u);
            EXPECT_GE(Address(aligned.Get()), start + 3);
            EXPECT_LE(Address(aligned.Get()), start + 3 + 15);
            // Padding counts as used space. With a base that is a multiple of 16, small ends at
            // offset 4, aligned is padded up to 16 and ends at 32, so kCapacity - 32 bytes are
            // free.
            EXPECT_EQ(DataStack::FreeBytes(1), DataStack::kCapacity - (Address(aligned.Get()) + 16 - (start - 1)));
        }
        // Landing on start again shows that the pops gave back the padding too, not just the 16
        // and 3 bytes asked for.
        DataStack::Allocation next(1, 1);
        EXPECT_EQ(Address(next.Get()), start);
    });
}

TEST(DataStack, FreeBytes)
{
    OnFreshThread([] {
        EXPECT_EQ(DataStack::FreeBytes(1), 0x8000u);
        {
            DataStack::Allocation first(100, 1);
            EXPECT_EQ(DataStack::FreeBytes(1), 0x8000u - 100);
            // Another thread has no stack of its own yet.
            OnFreshThread([] { EXPECT_EQ(DataStack::FreeBytes(1), 0x8000u); });
            // Takes the other 32668 of the 32768 bytes, so the stack is exactly full.
            DataStack::Allocation rest(DataStack::FreeBytes(1), 1);
            EXPECT_EQ(DataStack::FreeBytes(1), 0u);
            // On a full stack the padding for a large alignment must not push the result below
            // zero, where an unsigned count would wrap to a huge one.
            EXPECT_EQ(DataStack::FreeBytes(64), 0u);
        }
        // The last pop freed the block and dropped the context record.
        EXPECT_EQ(DataStack::FreeBytes(1), 0x8000u);
        EXPECT_EQ(Ostrel::ThreadContextRecord::Find(), nullptr);
    });
}

TEST(DataStack, FreePushesCountsTheLiveAllocationsLeft)
{
    OnFreshThread([] {
        EXPECT_EQ(DataStack::FreePushes(), DataStack::kMaxFrames);
        {
            // A push of zero bytes still uses up one of the kMaxFrames frames.
            DataStack::Allocation first(0, 1);
            DataStack::Allocation second(8, 8);
            EXPECT_EQ(DataStack::FreePushes(), DataStack::kMaxFrames - 2);
        }
        EXPECT_EQ(DataStack::FreePushes(), DataStack::kMaxFrames);
    });
}

TEST(DataStack, KeepsItsThreadsRecordWhileAPushIsLive)
{
    OnFreshThread([] {
        Ostrel::ThreadContextRecord* record = Ostrel::ThreadContextRecord::Acquire();
        void* outer = DataStack::Push(64, 8);
        Ostrel::ThreadContextRecord::Release();  // the live push alone keeps the record now
        EXPECT_EQ(Ostrel::ThreadContextRecord::Find(), record);
        {
            DataStack::Allocation inner(16, 16);
            // Counts outer and inner. The Acquire and Release above are tracked apart from the
            // pushes.
            EXPECT_EQ(record->dataStackPushes, 2u);
        }
        EXPECT_EQ(Ostrel::ThreadContextRecord::Find(), record);
        EXPECT_EQ(DataStack::FreeBytes(1), DataStack::kCapacity - 64);
        DataStack::Pop(outer);
        EXPECT_EQ(Ostrel::ThreadContextRecord::Find(), nullptr);
    });
}

TEST(DataStack, ResizeTopMovesTheNextPush)
{
    OnFreshThread([] {
        DataStack::Allocation first(1000, 1);
        // Shrinks the top allocation from 1000 to 40 bytes. The next push has alignment 1 and so
        // needs no padding, which puts it exactly 40 bytes after the first.
        DataStack::ResizeTop(first.Get(), 40);
        DataStack::Allocation second(8, 1);
        EXPECT_EQ(Address(second.Get()), Address(first.Get()) + 40);
    });
}

TEST(DataStack, PushesBeyondItsLimitsThrowAndLeaveItIntact)
{
    OnFreshThread([] {
        const auto overflowMessage = [](auto&& f) -> std::string {
            try {
                f();
            } catch (const Ostrel::Exception& exception) {
                return exception.what();
            }
            // Differs from the expected message, so a call that fails to throw shows up as a
            // mismatch.
            return "(nothing thrown)";
        };
        // Too large for an empty stack: nothing is left behind.
        EXPECT_EQ(overflowMessage([] { DataStack::Push(0x8001, 1); }), "DataStack overflow");
        EXPECT_EQ(Ostrel::ThreadContextRecord::Find(), nullptr);

        // Uses up the frames while plenty of bytes remain, so the next push fails on the frame
        // count alone.
        void* pushes[DataStack::kMaxFrames];
        for (void*& push : pushes) {
            push = DataStack::Push(4, 4);
        }
        EXPECT_EQ(overflowMessage([] { DataStack::Push(4, 4); }), "DataStack overflow");
        // The 31 pushes below this one hold at least 124 bytes, so 0x8000 more cannot fit. The
        // index needs kMaxFrames to be at least 32.
        EXPECT_EQ(overflowMessage([&] { DataStack::ResizeTop(pushes[31], 0x8000); }), "DataStack overflow");
        // Pops run in the reverse order of the pushes. The record goes away at the last one only
        // if the refused push and resize left the counts alone.
        for (int i = DataStack::kMaxFrames - 1; i >= 0; --i) {
            DataStack::Pop(pushes[i]);
        }
        EXPECT_EQ(Ostrel::ThreadContextRecord::Find(), nullptr);

        // The whole capacity in one push fits.
        DataStack::Allocation all(0x8000, 1);
        EXPECT_EQ(DataStack::FreeBytes(1), 0u);
    });
}

struct FakeClock {
    // Shared by the stopwatches under test, so one assignment moves time for them together.
    static inline std::uint32_t now = 0;
    static std::uint32_t Now() { return now; }
};
using TestStopwatch = Ostrel::BasicStopwatch<FakeClock>;

TEST(Stopwatch, MeasuresRunningTimeOnly)
{
    // 0xFFFFFC18 is 1000 below 2^32: adding 1500 gives 500, and the unsigned difference 500 -
    // 0xFFFFFC18 is 1500 again.
    for (std::uint32_t start : {0u, 0xFFFFFC18u}) {  // the second wraps 1000 ms in
        SCOPED_TRACE(start);
        FakeClock::now = start;
        TestStopwatch throughout;
        TestStopwatch paused;
        TestStopwatch idle(false);
        FakeClock::now += 1500;
        EXPECT_FLOAT_EQ(throughout.Seconds(), 1.5f);
        EXPECT_FLOAT_EQ(idle.Seconds(), 0.0f);

        paused.Stop();
        FakeClock::now += 2000;
        EXPECT_FLOAT_EQ(paused.Seconds(), 1.5f);
        // If this moved the stop to the present, the 2000 ms pause would be counted as running
        // time.
        paused.Stop();  // already stopped: keeps the first stop
        paused.Resume();
        paused.Resume();  // already running: no change
        FakeClock::now += 500;
        // 1500 + 2000 + 500 ms; paused misses the middle 2000.
        EXPECT_FLOAT_EQ(throughout.Seconds(), 4.0f);
        EXPECT_FLOAT_EQ(paused.Seconds(), throughout.Seconds() - 2.0f);

        EXPECT_FLOAT_EQ(idle.Seconds(), 0.0f);
        idle.Resume();
        FakeClock::now += 250;
        EXPECT_FLOAT_EQ(idle.Seconds(), 0.25f);
    }
}

TEST(Stopwatch, RunsOnTheTickCount)
{
    Ostrel::Stopwatch stopwatch;
    EXPECT_GE(stopwatch.Seconds(), 0.0f);
    stopwatch.Stop();
    const float stopped = stopwatch.Seconds();
    // Compared exactly, since a stopped stopwatch must not follow ticks that pass between the two
    // readings.
    EXPECT_EQ(stopwatch.Seconds(), stopped);
}

}  // namespace
