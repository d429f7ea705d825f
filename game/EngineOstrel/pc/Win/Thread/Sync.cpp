/*
 * Wraps Win32 events and semaphores so that failed calls become exceptions. Constructors check the
 * new handle before the base class stores it, and both kinds wait through that base.
 */
#include "Win/Thread/Sync.h"

#include "Win/Os/Exception.h"
#include "kernel32/sync.h"
#include "kernel32/wait.h"

namespace Ostrel {

namespace {

// The format needs one %s for the error text. Call it straight after the failing function, before
// the last error changes.
[[noreturn]] void ThrowLastError(const char* format)
{
    ThrowFormat(format, LastErrorText().c_str());
}

HANDLE CheckCreated(HANDLE handle, const char* format)
{
    if (handle == nullptr) {
        ThrowLastError(format);
    }
    return handle;
}

}  // namespace

void CloseOwnedHandle(HANDLE& handle)
{
    if (handle != nullptr) {
        CloseHandle(handle);
        handle = nullptr;
    }
}

void WaitableHandle::Wait()
{
    if (WaitForSingleObject(m_handle, INFINITE) != WAIT_OBJECT_0) {
        ThrowLastError("WaitForSingleObject() failed - %s");
    }
}

bool WaitableHandle::TryWait()
{
    // A zero time-out only polls. Success takes one from a semaphore's count but leaves a
    // manual-reset event set.
    switch (WaitForSingleObject(m_handle, 0)) {
    case WAIT_OBJECT_0:
        return true;
    case WAIT_TIMEOUT:
        return false;
    default:
        ThrowLastError("WaitForSingleObject() failed - %s");
    }
}

Signal::Signal()
    : WaitableHandle(CheckCreated(CreateEventW(nullptr, TRUE, FALSE, nullptr), "CreateEvent() failed - %s"))
{
}

void Signal::Set()
{
    if (!SetEvent(GetHandle())) {
        ThrowLastError("SetEvent() failed - %s");
    }
}

Semaphore::Semaphore()
    : WaitableHandle(CheckCreated(CreateSemaphoreW(nullptr, 0, 0x7FFFFFFF, nullptr), "CreateSemaphore() failed - %s"))
{
}

void Semaphore::Release(LONG count)
{
    // Fails, adding nothing, when the count is not positive or would pass the semaphore's maximum.
    if (!ReleaseSemaphore(GetHandle(), count, nullptr)) {
        ThrowLastError("ReleaseSemaphore() failed - %s");
    }
}

}  // namespace Ostrel
