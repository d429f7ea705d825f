#pragma once
// Frame-rate settings of a rendering thread, and the pacing and measuring steps of the frame.

#include <cstdint>

#include "Gx/Frame/FrameClock.h"

namespace Ostrel {

struct ThreadContextRecord;

namespace Gx {

// Kept in the thread's graphics context.
struct FrameRateSettings {
    float refreshRate = 0.0f;  // Hz, 0 until a window reports it
    unsigned swapInterval = 1;
    float targetFrameRate = 0.0f;  // frames per second, 0 for none
    float targetFrameTime = 0.0f;  // seconds

    // 1 / target rate with a target; else swap interval / refresh with a refresh rate; else 0.
    void UpdateTargetFrameTime();
    // The first window's interval: with a target rate r, n = floor(refresh / r + 0.5) when
    // |n r - refresh| < 0.5, else 0 (no wait for the vertical blank); without one, swapInterval.
    unsigned ChooseSwapInterval() const;
};

}  // namespace Gx

// Waits with Sleep(0) on the clock until one target period of targetRate (> 0) has passed
// since the last frame, less the lateness carried from earlier frames, and carries this
// frame's own lateness (at most two periods) over. Returns the counter value that ends the
// frame.
ULONGLONG PaceFrame(ThreadContextRecord& record, float targetRate, FrameClock& clock);

// Takes the frame ending at counter value now into the record's frame time, frame rate and
// rate average (the mean of per-frame rates, taken every 1000 ms of tick count).
void MeasureFrame(ThreadContextRecord& record, ULONGLONG now, DWORD tickCount);

}  // namespace Ostrel
