#pragma once
// Hooks that let a whole program run and be checked without a person at it. Each is off unless
// its environment variable is set when the program starts:
//   OSTREL_CAPTURE_DIR           every presented frame is written to <dir>/frame_NNNNNN.png
//                                (NNNNNN the frame's number, from 1); the folder is made when
//                                missing
//   OSTREL_CLOSE_AFTER_FRAMES=N  after the N-th presented frame the window is closed as if its
//                                user had clicked its close box; later frames are not captured
//   OSTREL_INPUT_SCRIPT=<file>   timed input replayed into the windows (input_script.h)
// Every program that links this library reads them before main and ends at once, with a message
// on stderr, when one is bad; it then watches the presents of the graphics stand-in.

#include <cstdint>
#include <string>

#include "wintypes/wintypes.h"

namespace platform::testhooks {

// Reads the variables and watches the presents; a bad value ends the program with exit code 1.
void StartFromEnvironment();

// Whether presented frames must be handed over with their pixels.
bool CapturesFrames();

// A frame of the window was presented; its pixels are RGBA rows from the top (null when frames
// are not captured). Writes the capture, replays the input due by this frame, closes the
// window when its count has come.
void FramePresented(HWND window, const std::uint8_t* rgba, UINT width, UINT height);

// The number of frames presented so far.
std::uint32_t PresentedFrames();

// Writes RGBA rows from the top as an RGB PNG file; false when the file cannot be written.
bool WritePng(const std::string& path, const std::uint8_t* rgba, UINT width, UINT height);

// For tests: the hooks as if the variables held these values ("" or 0: off), the frame count
// back at 0. Script text rather than a file name. Throws, naming the fault, for a script it
// cannot read or a capture folder it cannot make.
void Configure(const std::string& captureFolder, std::uint32_t closeAfterFrames, const std::string& scriptText);

}  // namespace platform::testhooks
