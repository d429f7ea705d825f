/*
 * Blocks threads until waitable objects are signalled, using one lock for the state of all
 * objects. WaitFor tests the objects under that lock and, if it must block, links a Waiter of its
 * own into each object's list. Code that changes an object's state takes the same lock and calls
 * WakeWaiters, after which the woken thread tests its objects again. The handle functions turn
 * handles into references first and hold them throughout the wait.
 */
#include "kernel32/wait.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>

#include "kernel32/error.h"

namespace platform {

// Lives on the stack of one WaitFor call, and the same one is linked into every object of that
// call, so a change to any of them wakes the thread.
struct Waiter {
    std::condition_variable wake;
};

namespace {

// Never destroyed: threads still running while the process exits may wait or signal.
std::mutex& WaitStateMutex()
{
    static std::mutex& lock = *new std::mutex;
    return lock;
}

// The index of the object that satisfies the wait, or -1. Runs under the lock.
long Satisfied(WaitableObject* const* objects, DWORD count, bool waitAll)
{
    if (waitAll) {
        // All are tested before any is satisfied, so a wait that cannot finish yet uses up no
        // event or semaphore count.
        if (!std::all_of(objects, objects + count, [](WaitableObject* o) { return o->IsSignalled(); })) {
            return -1;
        }
        std::for_each(objects, objects + count, [](WaitableObject* o) { o->Satisfy(); });
        return 0;
    }
    // When several are signalled the lowest index wins, and only that object is satisfied.
    for (DWORD i = 0; i < count; ++i) {
        if (objects[i]->IsSignalled()) {
            objects[i]->Satisfy();
            return static_cast<long>(i);
        }
    }
    return -1;
}

}  // namespace

std::unique_lock<std::mutex> LockWaitState()
{
    return std::unique_lock(WaitStateMutex());
}

// Must be called with the wait-state lock held, as it walks a list that WaitFor changes under that
// lock.
void WaitableObject::WakeWaiters()
{
    for (Waiter* waiter : m_waiters) {
        waiter->wake.notify_one();
    }
}

DWORD WaitFor(WaitableObject* const* objects, DWORD count, bool waitAll, DWORD milliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock lock = LockWaitState();
    long index = Satisfied(objects, count, waitAll);
    // A timeout of 0 only polls: the single test above decides, and no waiter is linked.
    if (index < 0 && milliseconds != 0) {
        Waiter waiter;
        for (DWORD i = 0; i < count; ++i) {
            objects[i]->m_waiters.push_back(&waiter);
        }
        bool timedOut = false;
        // The objects are tested once more after a timeout, so one signalled right at the deadline
        // still counts as success. Spurious wakeups just go round again.
        while ((index = Satisfied(objects, count, waitAll)) < 0 && !timedOut) {
            if (milliseconds == INFINITE) {
                waiter.wake.wait(lock);
            } else {
                timedOut = waiter.wake.wait_until(lock, deadline) == std::cv_status::timeout;
            }
        }
        // The waiter must leave every list before it goes out of scope. An object listed twice
        // holds two entries, and each pass removes one.
        for (DWORD i = 0; i < count; ++i) {
            auto& list = objects[i]->m_waiters;
            list.erase(std::find(list.begin(), list.end(), &waiter));
        }
    }
    return index >= 0 ? WAIT_OBJECT_0 + static_cast<DWORD>(index) : WAIT_TIMEOUT;
}

}  // namespace platform

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds)
{
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || handles == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // These references keep the objects alive while the thread is blocked, even if their handles
    // are closed.
    std::vector<platform::ObjectRef<platform::WaitableObject>> held;
    std::vector<platform::WaitableObject*> objects;
    for (DWORD i = 0; i < count; ++i) {
        held.push_back(platform::ReferenceHandleAs<platform::WaitableObject>(handles[i]));
        if (!held.back()) {
            return WAIT_FAILED;
        }
        objects.push_back(held.back().Get());
    }
    // Waiting for all would satisfy a repeated object twice, taking a semaphore with a count of 1
    // down to -1. A copy is sorted, so the caller's order is kept.
    if (waitAll) {
        std::vector<platform::WaitableObject*> sorted = objects;
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return WAIT_FAILED;
        }
    }
    return platform::WaitFor(objects.data(), count, waitAll != FALSE, milliseconds);
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    const auto object = platform::ReferenceHandleAs<platform::WaitableObject>(handle);
    if (!object) {
        return WAIT_FAILED;
    }
    platform::WaitableObject* objects[] = {object.Get()};
    return platform::WaitFor(objects, 1, false, milliseconds);
}
