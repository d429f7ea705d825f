#pragma once
// TLS slots.

#include "wintypes/wintypes.h"

namespace Ostrel {

// Throws "TlsAlloc() failed" when no slot is left.
DWORD TlsAllocate();
void TlsRelease(DWORD index);
void* TlsGet(DWORD index);
void TlsSet(DWORD index, void* value);

}  // namespace Ostrel
