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
ULONGLONG PaceFrame(ThreadContextRecord& record, float targetRate, FrameClock& clock);

// Takes the frame ending at counter value now into the record's frame time, frame rate and
// rate average (the mean of per-frame rates, taken every 1000 ms of tick count).
void MeasureFrame(ThreadContextRecord& record, ULONGLONG now, DWORD tickCount);

}  // namespace Ostrel
