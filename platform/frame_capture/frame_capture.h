#pragma once
// The test hooks' view of the graphics stand-in: every frame the OpenGL backend presents is handed
// to the hooks (testhooks.h) and, when they capture frames, written as a PNG file. Programs that
// draw link this library; it watches the presents from before main.

#include <cstdint>
#include <string>

#include "wintypes/wintypes.h"

namespace platform::frame_capture {

// Watches the presents of the graphics stand-in from now on.
void Start();

// A frame of the window was presented; its pixels are RGBA rows from the top (null when frames
// are not captured). Tells the hooks and writes the capture they ask for.
void Presented(HWND window, const std::uint8_t* rgba, UINT width, UINT height);

// Writes RGBA rows from the top as an RGB PNG file; false when the file cannot be written.
bool WritePng(const std::string& path, const std::uint8_t* rgba, UINT width, UINT height);

}  // namespace platform::frame_capture
