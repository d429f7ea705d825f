/*
 * Wraps the system's TLS calls one to one; allocation turns TLS_OUT_OF_INDEXES into an exception,
 * so no caller receives that value as an index.
 */
#include "Win/Thread/Tls.h"

#include "Win/Os/Exception.h"
#include "kernel32/tls.h"

namespace Ostrel {

DWORD TlsAllocate()
{
    const DWORD index = TlsAlloc();
    if (index == TLS_OUT_OF_INDEXES) {
        Throw("TlsAlloc() failed");
    }
    return index;
}

void TlsRelease(DWORD index)
{
    TlsFree(index);
}

void* TlsGet(DWORD index)
{
    return TlsGetValue(index);
}

void TlsSet(DWORD index, void* value)
{
    TlsSetValue(index, value);
}

}  // namespace Ostrel
