#pragma once
// Hooks that let a whole program run and be checked without a person at it. Each is off unless
// its environment variable is set when the program starts:
//   OSTREL_CAPTURE_DIR           every presented frame is written to <dir>/frame_NNNNNN.png
//                                (NNNNNN the frame's number, from 1); the folder is made when
//                                missing
//   OSTREL_CAPTURE_FRAMES=A,B,...  with a capture folder, only the frames of these numbers are
//                                captured (their pixels are read back only then), for long runs
//   OSTREL_CLOSE_AFTER_FRAMES=N  after the N-th presented frame the window is closed as if its
//                                user had clicked its close box; later frames are not captured
//   OSTREL_INPUT_SCRIPT=<file>   timed input replayed into the windows (input_script.h)
//   OSTREL_DISPLAY_SIZE=<W>x<H>  the display reads as one of this size, so that a program that
//                                fits its window to the display draws fewer pixels in a long run
//   OSTREL_RAISE=<signal>@<moment>,...  SIGINT or SIGTERM raised at a named step of the start or
//                                after a frame (raise_steps.h)
//   OSTREL_BREAK_DISPLAY=<thread>@<moment>  the connection to the X server broken at a frame or
//                                as a file's data is synced, or the window destroyed by another
//                                client at a frame (display_break.h)
//   OSTREL_HOLD_SYNC=<ms>        every sync of a written file's data waits this long first
// Every program that links this library reads them before main and ends at once, with a message
// on stderr, when one is bad. A program under any of the first five, set there or by Configure,
// may run where no display can be opened (on SDL's offscreen driver), as one with
// SDL_VIDEODRIVER=offscreen may. Presents reach the hooks through frame_capture, which programs
// that draw link as well.
//
// A run with a script or a capture is checked frame by frame, so it must give the same frames on
// a fast machine, a slow one and a loaded one. The engine asks Deterministic() and then steps its
// time by whole frames, finishes each volume load before the request returns, reads the pads
// within the frame, and lets the window's thread take in each frame's input before the next
// frame starts (TakeInReplayedInput).

#include <cstdint>
#include <string>

#include "wintypes/wintypes.h"

namespace platform::testhooks {

// Reads the variables; a bad value ends the program with exit code 1.
void StartFromEnvironment();

// Ends the program with exit code 1, the text on stderr.
[[noreturn]] void Fail(const std::string& text);

// Whether presented frames must be handed over with their pixels.
bool CapturesFrames();

// A frame of the window was presented: replays the input due by this frame and closes the window
// when its count has come. Gives the file the frame is to be captured to, or "" when it is not.
std::string FramePresented(HWND window);

// The number of frames presented so far.
std::uint32_t PresentedFrames();

// Whether a script or a capture is on: the run must not depend on the machine's speed.
bool Deterministic();

// For the frame step, between a frame's presents and the pumping of its messages: has the
// threads of the windows turn the input replayed (and the close posted) since the last call into
// messages and dispatch them, so that the frame that follows sees all of it however slow those
// threads are. Does nothing when nothing was replayed.
void TakeInReplayedInput();

// For tests: the hooks as if the variables held these values ("" or 0: off), the frame count
// back at 0. Script text rather than a file name. Throws, naming the fault, for a script it
// cannot read, a capture folder it cannot make or a bad list of frames to capture.
void Configure(const std::string& captureFolder, std::uint32_t closeAfterFrames, const std::string& scriptText,
               const std::string& captureFrames = "");

}  // namespace platform::testhooks
