/*
 * Paces a frame against the clock, then turns its end counter into rates, with the thread's record
 * carrying state between frames. PaceFrame only reads lastFrameCounter and MeasureFrame advances
 * it, so pacing comes first.
 */
#include "Gx/Frame/FrameRate.h"

#include <algorithm>

#include "Win/Thread/ThreadContextRecord.h"

namespace Ostrel {

ULONGLONG PaceFrame(ThreadContextRecord& record, float targetRate, bool blankPaced, FrameClock& clock)
{
    const ULONGLONG target = ULONGLONG(record.counterFrequencyDouble / targetRate + 0.5);
    const ULONGLONG due = blankPaced ? target / 2 : target;
    const ULONGLONG last = ULONGLONG(record.lastFrameCounter);
    const ULONGLONG carried = ULONGLONG(record.carriedLateness);
    ULONGLONG now = clock.Counter();
    ULONGLONG elapsed = now - last + carried;
    while (elapsed <= due) {
        clock.Yield();
        now = clock.Counter();
        elapsed = now - last + carried;
    }
    // Lateness counts from the full target even when due is half of it. With a target of 100
    // ticks, an elapsed 130 carries 30, and the next unblanked frame ends once more than 70 ticks
    // have passed.
    record.carriedLateness = elapsed > target ? LONGLONG(std::min(elapsed - target, 2 * target)) : 0;
    return now;
}

void MeasureFrame(ThreadContextRecord& record, ULONGLONG now, DWORD tickCount)
{
    const ULONGLONG delta = now - ULONGLONG(record.lastFrameCounter);
    record.lastFrameCounter = LONGLONG(now);
    record.frameRate = record.counterFrequencyDouble / double(delta);
    record.frameTime = 1.0 / record.frameRate;
    record.frameRateFloat = float(record.frameRate);
    record.frameTimeFloat = float(record.frameTime);
    record.rateSum += float(record.frameRate);
    ++record.ratesSummed;
    // The unsigned difference stays right when the tick count wraps.
    if (tickCount - record.rateAverageStartTick >= 1000) {
        record.averageFrameRate = record.rateSum / float(record.ratesSummed);
        record.rateAverageStartTick = tickCount;
        record.ratesSummed = 0;
        record.rateSum = 0.0f;
    }
}

}  // namespace Ostrel
