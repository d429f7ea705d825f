/*
 * Counts successful initialisations per thread in a thread-local record, so no lock is needed.
 */
#include "ole32/apartment.h"

namespace {

struct Apartment {
    DWORD count = 0;
    bool multithreaded = false;
};

thread_local Apartment t_apartment;

}  // namespace

HRESULT CoInitializeEx(LPVOID reserved, DWORD flags)
{
    if (reserved != nullptr) {
        return E_INVALIDARG;
    }
    const bool multithreaded = (flags & COINIT_APARTMENTTHREADED) == 0;
    if (t_apartment.count == 0) {
        // The mode is set only from a count of zero, so a fully balanced thread may choose the
        // other one next time.
        t_apartment.multithreaded = multithreaded;
    } else if (t_apartment.multithreaded != multithreaded) {
        return RPC_E_CHANGED_MODE;
    }
    return t_apartment.count++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    if (t_apartment.count > 0) {
        --t_apartment.count;
    }
}
