#pragma once
// Environment variables, read as UTF-16.

#include "wintypes/wintypes.h"

// Copies the variable's value and its terminator into the buffer and returns the value's length
// in units. When the buffer is too small, returns the room needed, terminator included, and
// leaves the buffer untouched. A variable that does not exist returns 0 with
// ERROR_ENVVAR_NOT_FOUND; an empty one returns 0 with ERROR_SUCCESS.
DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size);
