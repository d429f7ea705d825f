#include "Win/Thread/ThreadContextRecord.h"

#include <atomic>

#include "Ostrel/core/SpinLock.h"
#include "Win/Os/Memory.h"
#include "Win/Thread/Tls.h"
#include "kernel32/time.h"

namespace Ostrel {

namespace {

// Shared by all threads; changed under its spin lock. A thread that holds a reference reads the
// index without the lock: it cannot change while any reference is held.
struct SlotHolder {
    SpinLock lock;
    std::uint32_t users = 0;  // references held on records by all threads together
    std::atomic<DWORD> tlsIndex{0};
};

constinit SlotHolder s_holder;

// A record with its thread's reference count next to it.
struct CountedRecord {
    std::uint32_t references = 1;
    ThreadContextRecord record;
};

CountedRecord* SlotValue()
{
    return static_cast<CountedRecord*>(TlsGet(s_holder.tlsIndex.load(std::memory_order_relaxed)));
}

void DropUser()
{
    SpinLock::Guard guard(s_holder.lock);
    if (--s_holder.users == 0) {
        TlsRelease(s_holder.tlsIndex.load(std::memory_order_relaxed));
    }
}

LONGLONG PerformanceFrequency()
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

LONGLONG PerformanceCounter()
{
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

}  // namespace

constinit thread_local ThreadContextRecord* ThreadContextRecord::s_current = nullptr;

ThreadContextRecord::ThreadContextRecord()
    : counterFrequency(PerformanceFrequency()),
      counterFrequencyDouble(static_cast<double>(counterFrequency)),
      lastFrameCounter(PerformanceCounter()),
      // The tick count is the performance counter in milliseconds: one clock read serves both.
      rateAverageStartTick(CounterMilliseconds(lastFrameCounter))
{
}

ThreadContextRecord* ThreadContextRecord::Acquire()
{
    {
        SpinLock::Guard guard(s_holder.lock);
        if (s_holder.users == 0) {
            s_holder.tlsIndex.store(TlsAllocate(), std::memory_order_relaxed);
        }
        ++s_holder.users;
    }
    if (CountedRecord* counted = SlotValue()) {
        ++counted->references;
        return &counted->record;
    }
    CountedRecord* counted = nullptr;
    try {
        // Every member has its initial value from the constructor or its initialiser: value
        // initialisation would only zero the whole record first.
        counted = OSTREL_NEW CountedRecord;
    } catch (...) {
        DropUser();
        throw;
    }
    TlsSet(s_holder.tlsIndex.load(std::memory_order_relaxed), counted);
    s_current = &counted->record;
    return &counted->record;
}

void ThreadContextRecord::Release()
{
    CountedRecord* counted = SlotValue();
    if (counted == nullptr) {
        return;
    }
    if (--counted->references == 0) {
        delete counted;
        TlsSet(s_holder.tlsIndex.load(std::memory_order_relaxed), nullptr);
        s_current = nullptr;
    }
    DropUser();
}

ThreadContextRecord* ThreadContextRecord::Find()
{
    SpinLock::Guard guard(s_holder.lock);
    if (s_holder.users == 0) {
        return nullptr;
    }
    CountedRecord* counted = SlotValue();
    return counted != nullptr ? &counted->record : nullptr;
}

}  // namespace Ostrel
