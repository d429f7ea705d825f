#pragma once
// Interlocked 32-bit counters. Each returns the counter's new value.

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

}  // namespace Ostrel
