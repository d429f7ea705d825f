#pragma once
// Threads. A thread handle is signalled once the thread has ended (after its thread_local
// objects are gone). Priorities are stored per thread and read back; Linux cannot raise a
// thread's scheduling priority without privilege, so setting one never fails for a valid value
// and changes nothing in the scheduler.

#include "kernel32/handle.h"
#include "wintypes/wintypes.h"

struct SECURITY_ATTRIBUTES;

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);

inline constexpr DWORD CREATE_SUSPENDED = 0x00000004u;
inline constexpr DWORD STACK_SIZE_PARAM_IS_A_RESERVATION = 0x00010000u;
inline constexpr DWORD STILL_ACTIVE = 259;

inline constexpr int THREAD_PRIORITY_IDLE = -15;
inline constexpr int THREAD_PRIORITY_LOWEST = -2;
inline constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
inline constexpr int THREAD_PRIORITY_NORMAL = 0;
inline constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
inline constexpr int THREAD_PRIORITY_HIGHEST = 2;
inline constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
inline constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

// The smallest stack a thread gets: 64-bit frames are larger than the 32-bit ones the
// requested sizes were chosen for, so smaller requests are raised to this.
inline constexpr SIZE_T kMinimumThreadStackSize = 256 * 1024;

// Stack size 0 takes the system default; others are raised to kMinimumThreadStackSize.
// Security attributes are ignored. Flags other than CREATE_SUSPENDED and
// STACK_SIZE_PARAM_IS_A_RESERVATION fail with ERROR_INVALID_PARAMETER.
HANDLE CreateThread(SECURITY_ATTRIBUTES* security, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD flags, DWORD* threadId);
// The previous suspend count, or (DWORD)-1 with the error set.
DWORD ResumeThread(HANDLE thread);
// STILL_ACTIVE while the thread runs, then its exit code.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);

// The pseudo-handle of the calling thread: valid only on that thread, needs no closing.
HANDLE GetCurrentThread();
DWORD GetCurrentThreadId();
// 0 with ERROR_INVALID_HANDLE for a handle that names no thread.
DWORD GetThreadId(HANDLE thread);

// Accepts the values above; anything else fails with ERROR_INVALID_PARAMETER.
BOOL SetThreadPriority(HANDLE thread, int priority);
// THREAD_PRIORITY_ERROR_RETURN with the error set for a handle that names no thread.
int GetThreadPriority(HANDLE thread);

// Only the debugger's thread-naming exception is known: code 0x406D1388 with four argument
// words {0x1000, pointer to the UTF-8 name, thread id (or (DWORD)-1), 0}. Naming the calling
// thread sets its system name, cut to the 15 bytes Linux keeps (at a character boundary); it
// then returns as a debugger's handler would. Naming another thread is ignored. Any other code
// would need structured exception handling, which does not exist here: the process aborts.
inline constexpr DWORD MS_VC_EXCEPTION = 0x406D1388u;
void RaiseException(DWORD code, DWORD flags, DWORD argumentCount, const ULONG_PTR* arguments);

namespace platform {

// The calling thread's object (made on first use for threads not started by CreateThread).
ObjectRef<KernelObject> CurrentThreadObject();

}  // namespace platform
