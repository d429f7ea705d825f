/*
 * Reads the stopwatch's milliseconds from the thread's last frame counter under deterministic test
 * hooks, and from GetTickCount otherwise or when the thread has no record.
 */
#include "Win/Thread/Stopwatch.h"

#include "Win/Thread/ThreadContextRecord.h"
#include "kernel32/time.h"
#include "testhooks/testhooks.h"

namespace Ostrel {

std::uint32_t TickCountClock::Now()
{
    if (platform::testhooks::Deterministic()) {
        if (const ThreadContextRecord* record = ThreadContextRecord::Find())
            return record->CounterMilliseconds(record->lastFrameCounter);
    }
    return GetTickCount();
}

}  // namespace Ostrel
