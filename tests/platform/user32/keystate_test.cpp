/*
 * Checks two views of the keys and mouse buttons. GetAsyncKeyState follows the device, as
 * NoteScancode and NoteMouseButton report it, while GetKeyState moves only as the thread removes
 * messages from its queue. The second test posts a whole table of messages first and then takes
 * them one at a time, comparing the state with the matching row after each. Device state outlasts
 * a test, so both tests call ReleaseAllKeys before their first event and after their last.
 */
#include <gtest/gtest.h>

#include <SDL_scancode.h>

#include <iterator>

#include "kernel32/thread.h"
#include "user32/keys.h"
#include "user32/keystate.h"
#include "user32/message.h"

namespace {

using platform::user32::NoteMouseButton;
using platform::user32::NoteScancode;

bool Down(int key)
{
    // Only the high bit says that the key is down; the mask keeps the other bits of the result out
    // of the answer.
    return (GetAsyncKeyState(key) & 0x8000) != 0;
}

TEST(KeyState, KeysAndButtonsByVirtualKey)
{
    platform::user32::ReleaseAllKeys();
    NoteScancode(SDL_SCANCODE_A, true);
    NoteScancode(SDL_SCANCODE_A, true);  // an auto-repeat changes nothing
    NoteScancode(SDL_SCANCODE_UP, true);
    NoteMouseButton(VK_RBUTTON, true);
    EXPECT_TRUE(Down('A'));
    EXPECT_TRUE(Down(VK_UP));
    EXPECT_TRUE(Down(VK_RBUTTON));
    EXPECT_FALSE(Down(VK_LBUTTON));
    EXPECT_FALSE(Down('B'));
    // Virtual keys fit in 0 to 255, so these two lie just outside the range at either end and read
    // as up.
    EXPECT_EQ(GetAsyncKeyState(-1), 0);
    EXPECT_EQ(GetAsyncKeyState(256), 0);
    // One release undoes both presses above; a plain count of presses would still stand at 1 here.
    NoteScancode(SDL_SCANCODE_A, false);
    EXPECT_FALSE(Down('A'));

    // Both Shift keys are VK_SHIFT: it stays down while either is.
    NoteScancode(SDL_SCANCODE_LSHIFT, true);
    NoteScancode(SDL_SCANCODE_RSHIFT, true);
    NoteScancode(SDL_SCANCODE_LSHIFT, false);
    EXPECT_TRUE(Down(VK_SHIFT));
    NoteScancode(SDL_SCANCODE_RSHIFT, false);
    EXPECT_FALSE(Down(VK_SHIFT));

    platform::user32::ReleaseAllKeys();
    EXPECT_FALSE(Down(VK_UP));
    EXPECT_FALSE(Down(VK_RBUTTON));
}

// GetKeyState moves with the key messages the thread takes from its queue, not with the device.
TEST(KeyState, GetKeyStateIsTheStateAsOfTheLastMessageTaken)
{
    platform::user32::ReleaseAllKeys();
    // Bit 30 of lParam tells that the key was already down before the message: set on an
    // auto-repeat and on a release, clear on a first press.
    const LPARAM repeat = LPARAM(1) << 30;
    // Each row holds a message and the state expected once it is taken. The Shift keys held after
    // each row are 1, 2, 2, 1, 1, 1, 0, 0, 0, 0: the eighth row releases one when none is held,
    // and Shift stays up.
    const struct {
        UINT message;
        WPARAM key;
        LPARAM lParam;
        bool shift, control, left;
    } steps[] = {
        {WM_KEYDOWN, VK_SHIFT, 1, true, false, false},           // left Shift
        {WM_KEYDOWN, VK_SHIFT, 1, true, false, false},           // right Shift
        {WM_KEYDOWN, VK_SHIFT, 1 | repeat, true, false, false},  // an auto-repeat counts nothing
        {WM_KEYUP, VK_SHIFT, 1 | repeat, true, false, false},    // one of the two still down
        {WM_SYSKEYDOWN, VK_CONTROL, 1, true, true, false},
        {WM_LBUTTONDBLCLK, 0, 0, true, true, true},
        {WM_KEYUP, VK_SHIFT, 1 | repeat, false, true, true},
        {WM_KEYUP, VK_SHIFT, 1 | repeat, false, true, true},  // a release too many
        {WM_SYSKEYUP, VK_CONTROL, 1 | repeat, false, false, true},
        {WM_LBUTTONUP, 0, 0, false, false, false},
    };
    MSG message = {};
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue comes into being
    for (const auto& step : steps) {
        ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), step.message, step.key, step.lParam));
    }
    NoteScancode(SDL_SCANCODE_LCTRL, true);  // the device is ahead of the queue
    // All ten messages are queued and Control is down on the device, but nothing has been taken
    // yet, so it still reads as up.
    EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000);
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ((GetKeyState(VK_SHIFT) & 0x8000) != 0, steps[i].shift) << "step " << i;
        EXPECT_EQ((GetKeyState(VK_CONTROL) & 0x8000) != 0, steps[i].control) << "step " << i;
        EXPECT_EQ((GetKeyState(VK_LBUTTON) & 0x8000) != 0, steps[i].left) << "step " << i;
    }
    // The table accounts for every message: NoteScancode changed the device's state without
    // queueing a key message here.
    EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_KEYDOWN, 'Q', 1));
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_FALSE(GetKeyState('Q') & 0x8000) << "a message left queued is not taken";
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(GetKeyState('Q') & 0x8000);
    // Q has to be let go through the queue, since GetKeyState follows the messages taken; the
    // table has already released Shift, Control and the left button.
    PostThreadMessageW(GetCurrentThreadId(), WM_KEYUP, 'Q', 1 | repeat);
    PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
    EXPECT_EQ(GetKeyState(-1), 0);
    EXPECT_EQ(GetKeyState(256), 0);
    platform::user32::ReleaseAllKeys();
}

}  // namespace
