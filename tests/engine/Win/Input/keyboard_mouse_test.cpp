/*
 * Exercises the per-thread keyboard and mouse state and the per-window event queues. A
 * ThreadContextRecordRef gives the thread its data, queues are created after it, and
 * UpdateKeyboardMouse then publishes both the polled state and the events pushed since the
 * previous update. Pushed events become visible in FrontEvents only through that call.
 */
#include <gtest/gtest.h>

#include <thread>

#include "SDL_scancode.h"
#include "Win/Input/KeyboardMouse.h"
#include "user32/keystate.h"

namespace {

using namespace Ostrel::Input;

TEST(KeyboardMouse, QueriesWithoutThreadDataReadNothing)
{
    // A new thread has no record yet, whatever other tests did on the main thread.
    std::thread([] {
        EXPECT_EQ(GetThreadData(), nullptr);
        EXPECT_FALSE(KeyHeld('A'));
        EXPECT_FALSE(KeyPressed('A'));
        EXPECT_FALSE(KeyRepeat('A', 15, 2));
        EXPECT_EQ(MousePressed(), 0u);
        EXPECT_EQ(MousePosition().x, 0.0f);
        EXPECT_EQ(MousePosition().y, 0.0f);
    }).join();
}

TEST(KeyboardMouse, KeysAreNotReadWithoutFocus)
{
    Ostrel::ThreadContextRecordRef record;
    auto queue = Queue::Create();
    platform::user32::NoteScancode(SDL_SCANCODE_A, true);
    platform::user32::NoteMouseButton(0x01, true);
    // The key is reported down in the polled state and as an event, yet neither may make KeyHeld
    // true.
    queue->PushKey(true, false, 0, 'A');
    UpdateKeyboardMouse();
    EXPECT_FALSE(KeyHeld('A'));
    EXPECT_EQ(MousePressed(), 0u);
    // Clears the noted key and button so that they do not carry over into later tests.
    platform::user32::ReleaseAllKeys();
}

TEST(KeyboardMouse, MousePositionFollowsTheRecord)
{
    Ostrel::ThreadContextRecordRef record;
    auto queue = Queue::Create();
    {
        Ostrel::CriticalSection::Lock guard(record->mouseLock);
        record->mouseX = 12.0f;
        record->mouseY = -3.0f;
    }
    UpdateKeyboardMouse();
    EXPECT_EQ(MousePosition().x, 12.0f);
    EXPECT_EQ(MousePosition().y, -3.0f);
}

// Events pushed from another thread while the owner keeps swapping arrive once each, in order.
TEST(KeyboardMouse, EventsFromAnotherThreadArriveOnceInOrder)
{
    Ostrel::ThreadContextRecordRef record;
    auto queue = Queue::Create();
    constexpr std::uint32_t kCount = 20000;
    std::thread pusher([&] {
        for (std::uint32_t i = 0; i < kCount; ++i) {
            // The virtual key carries the sequence number, so a lost, repeated or reordered event
            // shows up in seen.
            queue->PushKey(i % 2 == 0, false, 0, i);
        }
    });
    std::vector<std::uint32_t> seen;
    while (seen.size() < kCount) {
        UpdateKeyboardMouse();
        for (const Event& event : queue->FrontEvents()) {
            seen.push_back(event.virtualKey);
        }
        if (seen.size() < kCount) {
            std::this_thread::yield();
        }
    }
    pusher.join();
    // One more swap after the pusher has ended would bring out an event that was left behind or
    // delivered twice.
    UpdateKeyboardMouse();
    EXPECT_TRUE(queue->FrontEvents().empty());
    // Must stop the test on a mismatch, because the loop below indexes seen up to kCount.
    ASSERT_EQ(seen.size(), kCount);
    for (std::uint32_t i = 0; i < kCount; ++i) {
        ASSERT_EQ(seen[i], i);
    }
}

TEST(KeyboardMouse, EachWindowHasItsOwnQueue)
{
    Ostrel::ThreadContextRecordRef record;
    auto first = Queue::Create();
    auto second = Queue::Create();
    first->PushChar('x');
    second->PushMouseWheel(1, -2);
    UpdateKeyboardMouse();
    ASSERT_EQ(first->FrontEvents().size(), 1u);
    EXPECT_EQ(first->FrontEvents()[0], (Event{1, 0, 0, 0, 0, 'x', 0, 0, 0, 0}));
    ASSERT_EQ(second->FrontEvents().size(), 1u);
    EXPECT_EQ(second->FrontEvents()[0], (Event{4, 0, 0, 1, 0, 0, 0, 0, 0, -2}));
    // The update after this must cope with a queue that has gone while the other one still
    // delivers.
    second.reset();
    first->PushChar('y');
    UpdateKeyboardMouse();
    EXPECT_EQ(first->FrontEvents().size(), 1u);
}

}  // namespace
