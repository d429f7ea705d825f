// Every program that links the capture watches its presents from before main, so the hooks see
// every frame from the first. The library's link options name this symbol, so that the linker
// keeps this file in every program.

#include "frame_capture/frame_capture.h"

extern "C" const bool platform_frame_capture_started;
const bool platform_frame_capture_started = (platform::frame_capture::Start(), true);
