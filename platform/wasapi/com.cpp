/*
 * Tests the request in a fixed order, null out pointer, outer object, then class, and leaves the
 * interface check to CreateEnumerator, so an unknown class is reported before an unsupported
 * interface.
 */
#include "wasapi/com.h"

#include "wasapi/mmdevice.h"

namespace platform::wasapi {
HRESULT CreateEnumerator(REFIID interfaceId, void** object);
}

HRESULT CoCreateInstance(REFIID classId, IUnknown* outer, DWORD, REFIID interfaceId, LPVOID* object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (outer != nullptr)
        return CLASS_E_NOAGGREGATION;
    if (!(classId == CLSID_MMDeviceEnumerator))
        return REGDB_E_CLASSNOTREG;
    return platform::wasapi::CreateEnumerator(interfaceId, object);
}
