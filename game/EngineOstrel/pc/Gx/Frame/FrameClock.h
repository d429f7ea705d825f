#pragma once
// The clock the frame step paces and measures with. The real one is the performance counter,
// Sleep(0) and the tick count; tests install their own.

#include "wintypes/wintypes.h"

namespace Ostrel {

class FrameClock {
public:
    virtual ~FrameClock() = default;
    // QueryPerformanceCounter, in units of the engine record's counter frequency.
    virtual ULONGLONG Counter() = 0;
    // Sleep(0) while the pacing loop waits.
    virtual void Yield() = 0;
    // GetTickCount, for the rate average.
    virtual DWORD TickCount() = 0;
};

FrameClock& GetFrameClock();
// Null restores the real clock. Not for use while a thread is in AdvanceFrame.
void SetFrameClock(FrameClock* clock);

}  // namespace Ostrel
