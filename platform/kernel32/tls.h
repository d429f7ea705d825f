#pragma once
// Thread-local storage slots. A slot that is allocated reads null on every thread until that
// thread stores into it, whatever an earlier owner of the same index stored.

#include "kernel32/error.h"
#include "wintypes/wintypes.h"

inline constexpr DWORD TLS_OUT_OF_INDEXES = 0xFFFFFFFFu;
inline constexpr DWORD TLS_MINIMUM_AVAILABLE = 64;
// The number of slots a process has.
inline constexpr DWORD kTlsSlotCount = 1088;

DWORD TlsAlloc();
// FALSE with ERROR_INVALID_PARAMETER for an index that is not allocated.
BOOL TlsFree(DWORD index);
// Sets the last error to ERROR_SUCCESS on success, so that a stored null can be told from a
// failure (null with ERROR_INVALID_PARAMETER).
LPVOID TlsGetValue(DWORD index);
BOOL TlsSetValue(DWORD index, LPVOID value);
