/*
 * Asks kernel32 for thread ids, and treats a thread whose handle is already signalled as having
 * none.
 */
#include "user32/thread_link.h"

#include "kernel32/error.h"
#include "kernel32/thread.h"
#include "kernel32/wait.h"

namespace platform::user32 {

DWORD CurrentThreadId()
{
    return GetCurrentThreadId();
}

DWORD LiveThreadId(HANDLE thread)
{
    const DWORD id = GetThreadId(thread);
    if (id == 0)
        return 0;
    // A zero timeout only polls: WAIT_TIMEOUT means the thread is still running.
    if (WaitForSingleObject(thread, 0) != WAIT_TIMEOUT) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return id;
}

}  // namespace platform::user32
