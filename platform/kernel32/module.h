#pragma once
// The running executable's own path.

#include "wintypes/wintypes.h"

// The engine is linked into the executable, so the only module is the executable itself; it is
// named by a null handle. Copies the full path, terminated, and returns its length in units. A
// buffer too small gets the path cut to size - 1 units and terminated; the call then returns
// size with ERROR_INSUFFICIENT_BUFFER. Any other module handle fails with ERROR_INVALID_HANDLE.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
