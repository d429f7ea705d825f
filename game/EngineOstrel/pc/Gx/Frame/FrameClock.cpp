/*
 * Keeps one process-wide clock pointer that is never null: it starts at the built-in clock and
 * falls back to it.
 */
#include "Gx/Frame/FrameClock.h"

#include <atomic>

#include "kernel32/time.h"

namespace Ostrel {

namespace {

class PerformanceClock final : public FrameClock {
public:
    ULONGLONG Counter() override
    {
        LARGE_INTEGER counter;
        QueryPerformanceCounter(&counter);
        return ULONGLONG(counter.QuadPart);
    }
    void Yield() override { Sleep(0); }
    DWORD TickCount() override { return GetTickCount(); }
};

constinit PerformanceClock s_performanceClock;
constinit std::atomic<FrameClock*> s_clock{&s_performanceClock};

}  // namespace

FrameClock& GetFrameClock()
{
    return *s_clock.load(std::memory_order_acquire);
}

void SetFrameClock(FrameClock* clock)
{
    // Release pairs with the acquire in GetFrameClock. The clock is not owned, so it must outlive
    // its use here.
    s_clock.store(clock != nullptr ? clock : &s_performanceClock, std::memory_order_release);
}

}  // namespace Ostrel
