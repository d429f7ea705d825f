#pragma once
// Waiting on kernel objects. A waitable object keeps its signal state under one process-wide
// lock (platform::LockWaitState); whoever changes that state holds the lock and calls
// WakeWaiters. Other families add waitable kinds (message queues, alerts) by deriving from
// platform::WaitableObject and passing them, with or without handles, to platform::WaitFor.

#include <mutex>
#include <vector>

#include "kernel32/handle.h"
#include "wintypes/wintypes.h"

inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
inline constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

// WAIT_OBJECT_0, WAIT_TIMEOUT, or WAIT_FAILED with the error set (ERROR_INVALID_HANDLE for a
// handle that names nothing waitable).
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// WAIT_OBJECT_0 + the index of the object that ended the wait (the lowest signalled one), or
// with waitAll when all are signalled at once (WAIT_OBJECT_0); WAIT_TIMEOUT; WAIT_FAILED.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

namespace platform {

struct Waiter;

class WaitableObject : public KernelObject {
public:
    // Both run under the wait-state lock.
    virtual bool IsSignalled() const = 0;
    // Called when this object ended a wait: a semaphore takes one count, an auto-reset event
    // clears.
    virtual void Satisfy() {}

protected:
    // Wakes every thread waiting on this object to look at the states again. The caller holds
    // the wait-state lock.
    void WakeWaiters();

private:
    friend DWORD WaitFor(WaitableObject* const*, DWORD, bool, DWORD);
    std::vector<Waiter*> m_waiters;
};

// The lock guarding the signal state of every waitable object.
std::unique_lock<std::mutex> LockWaitState();

// The wait behind WaitForSingleObject and WaitForMultipleObjects, over objects that need not
// have handles. Returns WAIT_OBJECT_0 + index or WAIT_TIMEOUT; it does not fail.
DWORD WaitFor(WaitableObject* const* objects, DWORD count, bool waitAll, DWORD milliseconds);

}  // namespace platform
