/*
 * Checks the lifetime and initial state of the per-thread context record, the COM initialization
 * guard and the reference counting of ComPtr. Records and COM apartments both belong to a thread,
 * so those cases run through OnFreshThread and can expect nothing to be set up at their start. The
 * guard is judged from outside: a plain CoInitializeEx call returns S_OK on a thread with no
 * initialization left and S_FALSE on one that still has some. ComPtr is tested against a fake
 * object whose count can be read directly.
 */
#include <thread>

#include <gtest/gtest.h>

#include "Win/Os/Exception.h"
#include "Win/Thread/ComInit.h"
#include "Win/Thread/ComPtr.h"
#include "Win/Thread/ThreadContextRecord.h"
#include "ole32/apartment.h"

namespace {

// Each case runs on a fresh thread, so no record is left from another test.
template <class F>
void OnFreshThread(F&& f)
{
    std::thread thread(std::forward<F>(f));
    thread.join();
}

TEST(ThreadContextRecord, IsMadeOnFirstUseCountedPerThreadAndGoneAfterTheLastRelease)
{
    OnFreshThread([] {
        EXPECT_EQ(Ostrel::ThreadContextRecord::Find(), nullptr);
        EXPECT_EQ(Ostrel::ThreadContextRecord::Find(), nullptr);  // Find made nothing

        Ostrel::ThreadContextRecord* first = Ostrel::ThreadContextRecord::Acquire();
        // The second Acquire adds to the count of the same record, so two Releases are needed
        // below before Find returns null.
        Ostrel::ThreadContextRecord* second = Ostrel::ThreadContextRecord::Acquire();
        EXPECT_EQ(first, second);
        EXPECT_EQ(Ostrel::ThreadContextRecord::Find(), first);
        EXPECT_EQ(Ostrel::ThreadContextRecord::Current(), first);

        Ostrel::ThreadContextRecord* elsewhere = nullptr;
        OnFreshThread([&] {
            Ostrel::ThreadContextRecordRef reference;
            // Only the address leaves this thread. The reference ends with the lambda, so the
            // pointer is compared afterwards but not followed.
            elsewhere = reference.Get();
            EXPECT_EQ(Ostrel::ThreadContextRecord::Find(), elsewhere);
        });
        // The first record is still held at this point, so the other thread's record could not
        // have reused its address.
        EXPECT_NE(elsewhere, first);

        Ostrel::ThreadContextRecord::Release();
        EXPECT_EQ(Ostrel::ThreadContextRecord::Find(), first);
        Ostrel::ThreadContextRecord::Release();
        EXPECT_EQ(Ostrel::ThreadContextRecord::Find(), nullptr);
        Ostrel::ThreadContextRecord::Release();  // unbalanced: nothing happens
        EXPECT_EQ(Ostrel::ThreadContextRecord::Find(), nullptr);

        // A new record after the old one is gone starts from its initial values again.
        Ostrel::ThreadContextRecordRef again;
        EXPECT_EQ(again->frameNumber, 0u);
    });
}

// The record is not zeroed before its constructor runs, so every member is checked: the
// sanitized build hands out new blocks filled with a non-zero byte, which a member left
// without its initial value would show.
TEST(ThreadContextRecord, StartsWithItsInitialValues)
{
    OnFreshThread([] {
        Ostrel::ThreadContextRecordRef reference;
        const Ostrel::ThreadContextRecord& record = *reference.Get();
        EXPECT_EQ(record.dataStack, nullptr);
        EXPECT_EQ(record.dataStackPushes, 0u);
        EXPECT_EQ(record.frameNumber, 0u);
        for (const auto& list : record.frameCallbacks) {
            EXPECT_EQ(list.head, nullptr);
            EXPECT_EQ(list.tail, nullptr);
        }
        EXPECT_TRUE(record.beginFrameFunctions.empty());
        EXPECT_TRUE(record.endFrameFunctions.empty());
        EXPECT_TRUE(record.lateFrameFunctions.empty());
        // The frequency and the last counter reading are the members that must not start at zero,
        // as they are taken from the running counter.
        EXPECT_NE(record.counterFrequency, 0);
        EXPECT_EQ(record.counterFrequencyDouble, static_cast<double>(record.counterFrequency));
        EXPECT_NE(record.lastFrameCounter, 0);
        // The start tick must come from the same counter reading as lastFrameCounter; a second
        // reading could differ by a millisecond and break the equality.
        EXPECT_EQ(record.rateAverageStartTick, record.CounterMilliseconds(record.lastFrameCounter));
        EXPECT_EQ(record.carriedLateness, 0);
        EXPECT_EQ(record.frameRate, 0.0);
        EXPECT_EQ(record.frameTime, 0.0);
        EXPECT_EQ(record.frameRateFloat, 0.0f);
        EXPECT_EQ(record.frameTimeFloat, 0.0f);
        EXPECT_EQ(record.rateSum, 0.0f);
        EXPECT_EQ(record.ratesSummed, 0u);
        EXPECT_EQ(record.averageFrameRate, 0.0f);
        EXPECT_FALSE(record.inputThreadData);
        EXPECT_FALSE(record.xinputThreadData);
        EXPECT_TRUE(record.inputThreadDataWeak.expired());
        EXPECT_EQ(record.mouseX, 0.0f);
        EXPECT_EQ(record.mouseY, 0.0f);
        // Starts at 1, unlike the mouse position beside it.
        EXPECT_EQ(record.mouseInside, 1);
        EXPECT_TRUE(record.graphicsContextWeak.expired());
        EXPECT_EQ(record.graphicsContext, nullptr);
        // The braces copy both lists, which is enough to look at their head and tail.
        for (const auto& list : {record.windows, record.hostedWindows}) {
            EXPECT_EQ(list.head, nullptr);
            EXPECT_EQ(list.tail, nullptr);
        }
        for (void* state : {record.renderTargetState, record.basicDrawState, record.developerTextState,
                            record.transitionState, record.lightingState}) {
            EXPECT_EQ(state, nullptr);
        }
    });
}

TEST(ComInit, BalancesItsInitializationAndRefusesTheOtherApartment)
{
    OnFreshThread([] {
        // Already in the multithreaded apartment: the guard's S_FALSE is balanced on destruction.
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        {
            Ostrel::ComInit guard;
            guard.Initialize(COINIT_MULTITHREADED);
            EXPECT_TRUE(guard.IsInitialized());
        }
        CoUninitialize();
        // Succeeds with S_OK only if the count is back at zero. A count left over from the guard
        // would keep the thread multithreaded, and the call would return RPC_E_CHANGED_MODE.
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);

        Ostrel::ComInit refused;
        try {
            // The thread is now apartment-threaded, so asking for the other model fails and the
            // guard must not record an initialization to undo.
            refused.Initialize(COINIT_MULTITHREADED);
            ADD_FAILURE() << "no exception";
        } catch (const Ostrel::Exception& exception) {
            EXPECT_STREQ(exception.what(), "CoInitialized() failed");
        }
        EXPECT_FALSE(refused.IsInitialized());
        CoUninitialize();
        // The single CoUninitialize above was enough, so the refused attempt added nothing to the
        // thread's count.
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        CoUninitialize();
    });
}

TEST(ComInit, MoveAssignmentUninitializesTheTargetAndTakesTheSource)
{
    OnFreshThread([] {
        Ostrel::ComInit target;
        target.Initialize(COINIT_MULTITHREADED);
        Ostrel::ComInit source;
        source.Initialize(COINIT_MULTITHREADED);
        // Before this the thread has two initializations. The target gives up its own and takes
        // over the source's, so the source has nothing to undo when it is destroyed.
        target = std::move(source);
        EXPECT_TRUE(target.IsInitialized());
        EXPECT_FALSE(source.IsInitialized());
        // One of the two counts is left.
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
        // Balances the S_FALSE call above; the count that target took over is undone by its
        // destructor.
        CoUninitialize();
    });
}

// Starts at one reference, as a newly created COM object does. Release does not delete, so the
// object can live on the stack and its count can still be read after the last release.
struct FakeInterface {
    ULONG references = 1;
    ULONG AddRef() { return ++references; }
    ULONG Release() { return --references; }
};

TEST(ComPtr, CopiesCountAndSelfAssignmentChangesNothing)
{
    FakeInterface object;
    {
        // Takes over the initial reference without adding one, hence the count of 1 below.
        Ostrel::ComPtr<FakeInterface> pointer(&object);
        Ostrel::ComPtr<FakeInterface>& alias = pointer;
        pointer = alias;
        EXPECT_EQ(object.references, 1u);

        Ostrel::ComPtr<FakeInterface> copy = pointer;
        Ostrel::ComPtr<FakeInterface> assigned;
        assigned = copy;
        // One each for pointer, copy and assigned.
        EXPECT_EQ(object.references, 3u);
        // A move hands the reference over: the count stays at 3 and copy is left empty.
        Ostrel::ComPtr<FakeInterface> moved = std::move(copy);
        EXPECT_FALSE(copy);
        EXPECT_EQ(object.references, 3u);
        assigned.Reset();
        EXPECT_EQ(object.references, 2u);
        // Put releases the held reference and returns the address of the now empty pointer, ready
        // for a function that writes an interface into it.
        FakeInterface** slot = moved.Put();
        EXPECT_EQ(object.references, 1u);
        EXPECT_EQ(*slot, nullptr);
    }
    // Only pointer still held a reference at the end of the scope, so its destructor brings the
    // count from 1 to 0.
    EXPECT_EQ(object.references, 0u);
}

}  // namespace
