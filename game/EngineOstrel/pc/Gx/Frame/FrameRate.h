#pragma once
// The pacing and measuring steps of the frame.

#include <cstdint>

#include "Gx/Frame/FrameClock.h"

namespace Ostrel {

struct ThreadContextRecord;

// Waits with Sleep(0) on the clock until one target period of targetRate (> 0) has passed
// since the last frame, less the lateness carried from earlier frames, and carries this
// frame's own lateness (at most two periods) over. Returns the counter value that ends the
// frame.
//
// blankPaced: the present has just waited for the display's blank, which paces the frames by
// itself. The blank comes back within a fraction of a period of the target, a little early as
// often as late; waiting on to the exact target would start the next frame past the blank and
// take that time from its budget, so that a frame finishing inside its target misses the next
// blank and waits for a second one. Such a frame is due from half a period on (so a present
// that did not wait still holds the frames to at most twice the rate).
ULONGLONG PaceFrame(ThreadContextRecord& record, float targetRate, bool blankPaced, FrameClock& clock);

// Takes the frame ending at counter value now into the record's frame time, frame rate and
// rate average (the mean of per-frame rates, taken every 1000 ms of tick count).
void MeasureFrame(ThreadContextRecord& record, ULONGLONG now, DWORD tickCount);

}  // namespace Ostrel
