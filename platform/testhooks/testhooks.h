#pragma once
// Hooks that let a whole program run and be checked without a person at it. Each is off unless
// its environment variable is set when the first frame is presented:
//   OSTREL_CAPTURE_DIR           every presented frame is written to <dir>/frame_NNNNNN.png
//                                (NNNNNN the frame's number, from 1)
//   OSTREL_CLOSE_AFTER_FRAMES=N  after the N-th presented frame the window is closed as if its
//                                user had clicked its close box
//   OSTREL_INPUT_SCRIPT=<file>   timed input replayed into the windows (input_script.h)
// The graphics stand-in reports each present here.

#include <cstdint>
#include <string>

#include "wintypes/wintypes.h"

namespace platform::testhooks {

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
// back at 0. Script text rather than a file name.
void Configure(const std::string& captureFolder, std::uint32_t closeAfterFrames, const std::string& scriptText);

}  // namespace platform::testhooks
