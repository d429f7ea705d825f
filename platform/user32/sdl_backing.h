#pragma once
// SDL windows behind top-level windows. SDL video is initialised once, by the first thread
// that needs it (to back a window, or to learn the display's size); a thread that backs a
// window then owns video: it alone makes SDL window and event calls, and only its top-level
// windows are backed (those of other threads keep every window behaviour but are not shown).
// Ownership passes on when the owner has no SDL window left, so that in a process whose one
// window lives on a window-host thread, that thread owns video for the window's life.
// Every function here runs on the window's owner thread without the manager lock.

#include "user32/state.h"

namespace platform::user32 {

// Whether the calling thread owns video (claiming it, and initialising SDL video the first
// time, when nobody does).
bool ClaimVideo(ThreadState& self);

// Gives video up when the thread owns it and has no SDL window left.
void ReleaseVideo(ThreadState& self);

// Frees what SDL keeps for an ending thread that made SDL calls.
void EndVideoThread(ThreadState& self);

// Makes the SDL window of a new top-level window of a thread that owns video.
void CreateBacking(Window& window);
void DestroyBacking(Window& window);

// Bring the SDL window in line with the window's record.
void ApplyBackingGeometry(const Window& window);
void ApplyBackingVisibility(const Window& window);
void ApplyBackingTitle(const Window& window);

// The display's full and usable bounds, and those of all displays together; a 1920x1080 screen
// while video is not known.
RECT ScreenBounds();
RECT WorkArea();
RECT DesktopBounds();

// For the test hooks: every display bound above reads as one display of this size (0 x 0: the
// real ones again), so that a program that fits its window to the display draws fewer pixels.
void ReportDisplaySize(int width, int height);

// Whether the window's SDL window is full screen.
bool BackingIsFullscreen(const Window& window);

// The SDL window's smallest and largest client sizes from the window's tracking limits.
void ApplyBackingSizeLimits(const Window& window, const MINMAXINFO& limits);

// Shows or hides the SDL cursor as the cursor count and shape say, when the thread owns video;
// other threads leave it to the owner's next pump.
void ApplyCursor(ThreadState& self);

// Turns pending SDL events into messages when the thread owns video.
void PumpVideoEvents(ThreadState& self);

// Whether waits of the thread must wake now and then to pump SDL events.
bool PollsVideo(const ThreadState& self);

}  // namespace platform::user32
