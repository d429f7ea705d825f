#pragma once
// Events and semaphores owned by the engine. Every failure throws Ostrel::Exception with the
// call's name and the system's error text.

#include "wintypes/wintypes.h"

namespace Ostrel {

// CloseHandle of a handle that is not null; the handle is null afterwards.
void CloseOwnedHandle(HANDLE& handle);

// What events and semaphores share: waiting, and the handle's lifetime.
class WaitableHandle {
public:
    WaitableHandle(const WaitableHandle&) = delete;
    WaitableHandle& operator=(const WaitableHandle&) = delete;

    // Waits without time-out.
    void Wait();
    // True when the object was signalled (a semaphore's count is taken); false at once when
    // it is not.
    bool TryWait();

    HANDLE GetHandle() const { return m_handle; }

protected:
    explicit WaitableHandle(HANDLE handle) : m_handle(handle) {}
    ~WaitableHandle() { CloseOwnedHandle(m_handle); }

private:
    HANDLE m_handle;
};

// A manual-reset event, clear at creation.
class Signal : public WaitableHandle {
public:
    Signal();
    void Set();
};

// A semaphore with count 0 at creation and the maximum 0x7FFFFFFF.
class Semaphore : public WaitableHandle {
public:
    Semaphore();
    void Release(LONG count);
};

}  // namespace Ostrel
