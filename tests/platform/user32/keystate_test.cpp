#include <gtest/gtest.h>

#include <SDL_scancode.h>

#include "user32/keys.h"
#include "user32/keystate.h"

namespace {

using platform::user32::NoteMouseButton;
using platform::user32::NoteScancode;

bool Down(int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; }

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
    EXPECT_EQ(GetAsyncKeyState(-1), 0);
    EXPECT_EQ(GetAsyncKeyState(256), 0);
    NoteScancode(SDL_SCANCODE_A, false);
    EXPECT_FALSE(Down('A'));

    // Both Shift keys are VK_SHIFT: it stays down while either is.
    NoteScancode(SDL_SCANCODE_LSHIFT, true);
    NoteScancode(SDL_SCANCODE_RSHIFT, true);
    NoteScancode(SDL_SCANCODE_LSHIFT, false);
    EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
    NoteScancode(SDL_SCANCODE_RSHIFT, false);
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);

    platform::user32::ReleaseAllKeys();
    EXPECT_FALSE(Down(VK_UP));
    EXPECT_FALSE(Down(VK_RBUTTON));
}

}  // namespace
