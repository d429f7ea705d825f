#pragma once
// Timed input for a program run without a person. One event per line, the frame number first;
// the events of frame F are replayed right after the F-th presented frame, as SDL events of the
// window that presented it, so they take the same path as live input. Frame numbers never go
// down from one line to the next. Blank lines are skipped; a '#' at the start of a line or after
// a blank starts a comment that runs to the end of the line.
//
//   F focus                          the window gains the keyboard focus
//   F key down|up K                  K: a letter, a digit, space, enter, escape, pause, left,
//                                    right, up, down, shift, ctrl, alt, or a decimal key code;
//                                    shift, ctrl and alt stay held for the keys that follow
//                                    until their key up
//   F text T                         characters typed (T up to the end of the line)
//   F mouse move X Y                 client coordinates
//   F mouse down|up|double B X Y     B: left, middle or right
//   F wheel S                        S notches, negative towards the user
//   F pad N BUTTONS [LX LY RX RY LT RT]  pad N (0-3) connected with these XInput button bits
//                                    (hexadecimal) and axes (XInput's ranges, default 0)
//   F pad N off                      pad N disconnected

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "xinput/xinput.h"

union SDL_Event;

namespace platform::testhooks {

struct ScriptEvent {
    std::uint32_t frame = 0;
    enum Kind { kFocus, kKey, kText, kMouseMove, kMouseButton, kWheel, kPad } kind = kFocus;
    bool down = false;            // key, mouse button
    int clicks = 1;               // mouse button: 2 for a double click
    int code = 0;                 // key: scancode; mouse button: SDL button; pad: slot
    std::uint16_t modifiers = 0;  // key: SDL's modifier bits of the scripted keys held then
    int x = 0, y = 0;             // mouse; wheel: y notches
    std::string text;
    bool connected = false;  // pad
    XINPUT_GAMEPAD pad = {};
};

// Throws std::invalid_argument naming the line for anything it cannot read or for a frame out of
// order.
std::vector<ScriptEvent> ParseInputScript(const std::string& text);

// The SDL event for a window; false for pad events, which have none.
bool ToSdlEvent(const ScriptEvent& event, std::uint32_t windowId, SDL_Event& out);

}  // namespace platform::testhooks
