/*
 * Implements critical sections as thin wrappers over a recursive pthread mutex, and events and
 * semaphores as waitable objects behind handles. Both object types keep their state under the
 * wait-state lock that the wait code uses too. IsSignalled and Satisfy take no lock themselves
 * because WaitFor calls them with it held; Set and Post take it before they change the state and
 * wake waiters.
 */
#include "kernel32/sync.h"

#include "kernel32/error.h"
#include "kernel32/wait.h"

namespace {

class EventObject final : public platform::WaitableObject {
public:
    EventObject(bool manualReset, bool signalled) : m_manualReset(manualReset), m_signalled(signalled) {}

    bool IsSignalled() const override { return m_signalled; }
    // A satisfied wait leaves a manual-reset event set and clears an auto-reset one, so one
    // setting of an auto-reset event lets a single wait through.
    void Satisfy() override { m_signalled = m_manualReset; }

    void Set(bool signalled)
    {
        std::unique_lock lock = platform::LockWaitState();
        m_signalled = signalled;
        if (signalled) {
            WakeWaiters();
        }
    }

private:
    const bool m_manualReset;
    bool m_signalled;  // under the wait-state lock
};

class SemaphoreObject final : public platform::WaitableObject {
public:
    SemaphoreObject(LONG count, LONG maximum) : m_count(count), m_maximum(maximum) {}

    bool IsSignalled() const override { return m_count > 0; }
    void Satisfy() override { --m_count; }

    BOOL Post(LONG count, LONG* previous)
    {
        std::unique_lock lock = platform::LockWaitState();
        // Written as a subtraction because m_count + count could overflow. With a maximum of 5 and
        // a count of 3, posting 3 fails as 3 > 2, while posting 2 is accepted.
        if (count > m_maximum - m_count) {
            SetLastError(ERROR_TOO_MANY_POSTS);
            return FALSE;
        }
        // Written only once the post is certain to succeed, and before the addition, so the caller
        // gets the old count.
        if (previous != nullptr) {
            *previous = m_count;
        }
        m_count += count;
        // Wakes every waiter, whatever the count added. Each checks again under the lock, so those
        // that find the count back at 0 go on waiting.
        WakeWaiters();
        return TRUE;
    }

private:
    LONG m_count;  // under the wait-state lock
    const LONG m_maximum;
};

// Sets the error itself, so callers only have to return their failure value.
bool IsNamed(LPCWSTR name)
{
    if (name != nullptr) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return true;
    }
    return false;
}

// The reference held in object keeps the event alive until Set is done, even if another thread
// closes the handle meanwhile.
BOOL SetEventState(HANDLE event, bool signalled)
{
    const auto object = platform::ReferenceHandleAs<EventObject>(event);
    if (!object) {
        return FALSE;
    }
    object->Set(signalled);
    return TRUE;
}

}  // namespace

void InitializeCriticalSection(CRITICAL_SECTION* section)
{
    // The same recursive mutex that pthread_mutex_init makes from a recursive attribute, set
    // without its four library calls: a thread's context record makes one with every push of
    // a fresh scratch stack.
    section->mutex = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
}

void DeleteCriticalSection(CRITICAL_SECTION* section)
{
    pthread_mutex_destroy(&section->mutex);
}

void EnterCriticalSection(CRITICAL_SECTION* section)
{
    pthread_mutex_lock(&section->mutex);
}

void LeaveCriticalSection(CRITICAL_SECTION* section)
{
    pthread_mutex_unlock(&section->mutex);
}

HANDLE CreateEventW(SECURITY_ATTRIBUTES*, BOOL manualReset, BOOL initialState, LPCWSTR name)
{
    if (IsNamed(name)) {
        return nullptr;
    }
    return platform::MakeHandle(new EventObject(manualReset != FALSE, initialState != FALSE));
}

BOOL SetEvent(HANDLE event)
{
    return SetEventState(event, true);
}

BOOL ResetEvent(HANDLE event)
{
    return SetEventState(event, false);
}

HANDLE CreateSemaphoreW(SECURITY_ATTRIBUTES*, LONG initialCount, LONG maximumCount, LPCWSTR name)
{
    // These limits establish 0 <= m_count <= m_maximum, which Post relies on for its subtraction.
    if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (IsNamed(name)) {
        return nullptr;
    }
    return platform::MakeHandle(new SemaphoreObject(initialCount, maximumCount));
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LONG* previousCount)
{
    const auto object = platform::ReferenceHandleAs<SemaphoreObject>(semaphore);
    if (!object) {
        return FALSE;
    }
    // Checked after the handle, so a bad handle is reported ahead of a bad count. Post can then
    // assume that the count is above 0.
    if (releaseCount <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return object->Post(releaseCount, previousCount);
}
