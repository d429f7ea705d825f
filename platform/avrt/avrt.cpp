#include "avrt/avrt.h"

#include "kernel32/error.h"

namespace {

// The one task handle: registration has no per-thread state to hold.
char g_task;

}  // namespace

HANDLE AvSetMmThreadCharacteristicsW(LPCWSTR taskName, DWORD* taskIndex)
{
    if (taskName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (taskIndex != nullptr)
        *taskIndex = 1;
    return &g_task;
}

BOOL AvRevertMmThreadCharacteristics(HANDLE avrtHandle)
{
    if (avrtHandle != &g_task) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
