#pragma once
// Sleeping and clocks. The performance counter is the monotonic clock in nanoseconds; the tick
// count is the same clock in milliseconds, wrapping at 2^32.

#include "wintypes/wintypes.h"

// Sleep(0) gives the rest of the time slice to another ready thread; INFINITE never returns.
void Sleep(DWORD milliseconds);

BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
// Always 1 000 000 000.
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

DWORD GetTickCount();
