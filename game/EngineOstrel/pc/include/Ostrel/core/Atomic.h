#pragma once
// Interlocked 32-bit counters. Each returns the counter's new value, but for the conditional one.

#include "kernel32/interlocked.h"

namespace Ostrel {

inline LONG AtomicIncrement(LONG& counter)
{
    return InterlockedIncrement(&counter);
}

inline LONG AtomicDecrement(LONG& counter)
{
    return InterlockedDecrement(&counter);
}

inline LONG AtomicAdd(LONG& counter, LONG n)
{
    return InterlockedExchangeAdd(&counter, n) + n;
}

inline LONG AtomicSubtract(LONG& counter, LONG n)
{
    return InterlockedExchangeAdd(&counter, -n) - n;
}

// Adds one only to a count above zero and says whether it did. Caches whose lookups race the
// last release use it: an object whose count has reached zero is on its way out and must not
// come back.
inline bool AtomicIncrementIfAboveZero(LONG& counter)
{
    LONG count = InterlockedCompareExchange(&counter, 0, 0);
    while (count > 0) {
        const LONG seen = InterlockedCompareExchange(&counter, count + 1, count);
        if (seen == count)
            return true;
        count = seen;
    }
    return false;
}

}  // namespace Ostrel
