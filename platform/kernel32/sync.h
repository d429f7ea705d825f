#pragma once
// Critical sections, events and semaphores. Critical sections are re-entrant for the thread
// that holds them. Events and semaphores are waited on with kernel32/wait.h and closed with
// CloseHandle. Named objects do not exist here: a name fails with ERROR_NOT_SUPPORTED.

#include <pthread.h>

#include "wintypes/wintypes.h"

struct SECURITY_ATTRIBUTES;

struct CRITICAL_SECTION {
    pthread_mutex_t mutex;
};

void InitializeCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);

HANDLE CreateEventW(SECURITY_ATTRIBUTES* security, BOOL manualReset, BOOL initialState, LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// The initial count must lie in 0..maximum and the maximum be above 0 (ERROR_INVALID_PARAMETER).
HANDLE CreateSemaphoreW(SECURITY_ATTRIBUTES* security, LONG initialCount, LONG maximumCount, LPCWSTR name);
// A count above 0 is added; one that would pass the maximum fails with ERROR_TOO_MANY_POSTS and
// changes nothing.
BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LONG* previousCount);
