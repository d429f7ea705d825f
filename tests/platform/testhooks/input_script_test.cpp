/*
 * Feeds small scripts to the input parser and checks the events that come out, the error text for
 * lines it refuses, and the conversion of events to SDL events. A script line holds a frame
 * number, a kind and its arguments. Frame order and held modifier keys carry over from line to
 * line, so some tests need several lines to show their effect.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>

#include "testhooks/input_script.h"
#include "user32/keys.h"
#include "user32/sdl_events.h"

namespace {

using platform::testhooks::ParseInputScript;
using platform::testhooks::ScriptEvent;

TEST(InputScript, ReadsEveryKindOfLine)
{
    const auto events = ParseInputScript("# comment\n"
                                         "\n"
                                         "3 focus\n"
                                         "3 key down enter\r\n"
                                         "4 key up 27\n"
                                         "5 text hello there\n"
                                         "6 mouse move 10 -2\n"
                                         "7 mouse double right 5 6\n"
                                         "8 wheel -3\n"
                                         "9 pad 1 1010 100 -200 0 0 255 30\n"
                                         "10 pad 1 off\n");
    // Eleven lines go in, but the comment and the blank line yield no event, which leaves nine.
    ASSERT_EQ(events.size(), 9u);
    EXPECT_EQ(events[0].frame, 3u);
    EXPECT_EQ(events[0].kind, ScriptEvent::kFocus);
    EXPECT_EQ(platform::user32::VirtualKeyFromScancode(events[1].code), VK_RETURN);
    EXPECT_TRUE(events[1].down);
    // A key can be given by name or by decimal virtual key code: 27 is 0x1B, the escape key.
    EXPECT_EQ(platform::user32::VirtualKeyFromScancode(events[2].code), VK_ESCAPE);
    EXPECT_FALSE(events[2].down);
    EXPECT_EQ(events[3].text, "hello there");
    EXPECT_EQ(events[4].kind, ScriptEvent::kMouseMove);
    EXPECT_EQ(events[4].y, -2);
    EXPECT_EQ(events[5].clicks, 2);
    EXPECT_EQ(events[5].code, SDL_BUTTON_RIGHT);
    EXPECT_EQ(events[6].y, -3);
    EXPECT_TRUE(events[7].connected);
    EXPECT_EQ(events[7].code, 1);
    // The button mask is read as hexadecimal, while the stick and trigger values after it are
    // decimal. The second number is the left stick's y and the fifth and sixth are the triggers.
    EXPECT_EQ(events[7].pad.wButtons, 0x1010);
    EXPECT_EQ(events[7].pad.sThumbLY, -200);
    EXPECT_EQ(events[7].pad.bLeftTrigger, 255);
    EXPECT_EQ(events[7].pad.bRightTrigger, 30);
    EXPECT_FALSE(events[8].connected);
}

TEST(InputScript, RefusesWhatItCannotReadNamingTheLine)
{
    // Several entries sit just past a limit: pad 4 follows the last slot 3, -32769 is one below a
    // 16-bit stick value, and 256 is one above a trigger byte. The long text has 34 characters,
    // more than the 32-byte buffer of an SDL text event. Others have a missing, unknown or surplus
    // word.
    const char* bad[] = {
        "x focus",
        "1 jump",
        "1 key sideways a",
        "1 key down nosuchkey",
        "1 mouse move 3",
        "1 mouse down thumb 1 1",
        "1 pad 4 0",
        "1 pad 0 xyz",
        "1 text",
        "1 text 0123456789012345678901234567890123",
        "1 key down 000",
        "1 focus now",
        "1 wheel 2 3",
        "1 pad 0 0 40000",
        "1 pad 0 0 0 -32769",
        "1 pad 0 0 0 0 0 0 256",
        "1 pad 0 0 0 0 0 0 -1",
        "1 pad 0 0 1 x",
        "1 pad 0 0 0 0 0 0 0 0 7",
        "1 pad 0 off 3",
    };
    for (const char* line : bad) {
        try {
            // The comment in front puts the bad line second, so the expected number also proves
            // that comment lines are counted.
            ParseInputScript(std::string("# first\n") + line + "\n");
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << line;
        } catch (const std::invalid_argument& error) {
            EXPECT_THAT(error.what(), testing::StartsWith("input script line 2: ")) << line;
        }
    }
}

TEST(InputScript, CommentsStartAtAHashAfterABlankAnywhereOnTheLine)
{
    // In a#b no blank comes before the hash, so it stays in the text, while the blanks in front of
    // the real comment are dropped. A tab counts as a blank too.
    const auto events = ParseInputScript("1 key down a # press a\n"
                                         "2 text a#b  # typed as it stands\n"
                                         "  # only a comment\n"
                                         "3 wheel 2\t#down\r\n");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(platform::user32::VirtualKeyFromScancode(events[0].code), 'A');
    EXPECT_EQ(events[1].text, "a#b");
    EXPECT_EQ(events[2].y, 2);
}

TEST(InputScript, RefusesAFrameBeforeTheOneOfAnEarlierLine)
{
    // Lines may share a frame; only a step backwards is refused.
    EXPECT_EQ(ParseInputScript("2 focus\n2 focus\n5 focus\n").size(), 3u);
    try {
        ParseInputScript("2 focus\n5 focus\n3 focus\n");
        ADD_FAILURE() << "out of order";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "input script line 3: frame 3 comes after frame 5");
    }
}

TEST(InputScript, ModifierKeysStayHeldForTheKeysThatFollow)
{
    const auto events = ParseInputScript(
        "1 key down alt\n1 key down enter\n1 key down shift\n1 key up alt\n1 key down a\n1 key up shift\n");
    // Each event carries the modifiers as they stand after its own line: pressing alt already
    // includes alt, and releasing it already leaves it out, with shift still held.
    const std::uint16_t mods[] = {KMOD_LALT, KMOD_LALT, KMOD_LALT | KMOD_LSHIFT, KMOD_LSHIFT, KMOD_LSHIFT, 0};
    ASSERT_EQ(events.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(events[i].modifiers, mods[i]) << "line " << i + 1;
    }
    SDL_Event out;
    ASSERT_TRUE(platform::testhooks::ToSdlEvent(events[1], 1, out));
    EXPECT_EQ(out.key.keysym.mod, KMOD_LALT);
}

TEST(InputScript, EventsBecomeSdlEventsOfTheWindow)
{
    const auto events = ParseInputScript("1 key down a\n1 mouse down left 3 4\n1 wheel 2\n1 pad 0 0\n");
    SDL_Event out;
    ASSERT_TRUE(platform::testhooks::ToSdlEvent(events[0], 7, out));
    EXPECT_EQ(out.type, SDL_KEYDOWN);
    EXPECT_EQ(out.key.windowID, 7u);
    EXPECT_EQ(out.key.keysym.scancode, SDL_SCANCODE_A);
    ASSERT_TRUE(platform::testhooks::ToSdlEvent(events[1], 7, out));
    EXPECT_EQ(out.type, SDL_MOUSEBUTTONDOWN);
    EXPECT_EQ(out.button.clicks, 1);
    EXPECT_EQ(out.button.x, 3);
    ASSERT_TRUE(platform::testhooks::ToSdlEvent(events[2], 7, out));
    EXPECT_EQ(out.wheel.preciseY, 2.0f);
    // A pad line has no SDL event to become, so the conversion reports false.
    EXPECT_FALSE(platform::testhooks::ToSdlEvent(events[3], 7, out));
}

}  // namespace
