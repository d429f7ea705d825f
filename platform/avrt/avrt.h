#pragma once
// MMCSS thread registration. There is no multimedia scheduler here: registering succeeds with a
// task handle and changes nothing, and reverting it succeeds.

#include "wintypes/wintypes.h"

// A non-null task handle for any task name; the index is set to 1 when given. A null task name
// fails with ERROR_INVALID_PARAMETER.
HANDLE AvSetMmThreadCharacteristicsW(LPCWSTR taskName, DWORD* taskIndex);
// TRUE for a handle from AvSetMmThreadCharacteristicsW, FALSE with ERROR_INVALID_HANDLE otherwise.
BOOL AvRevertMmThreadCharacteristics(HANDLE avrtHandle);
