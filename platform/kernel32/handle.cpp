#include "kernel32/handle.h"

#include <mutex>
#include <unordered_map>

#include "kernel32/error.h"
#include "kernel32/thread.h"

namespace {

// Handle values count up in steps of 4 as Win32's do; they never reach the pseudo-handles at the
// top of the range.
struct HandleTable {
    std::mutex lock;
    std::unordered_map<UINT_PTR, platform::KernelObject*> objects;
    UINT_PTR next = 4;
};

// Never destroyed: threads still running while the process exits may close or wait on handles.
HandleTable& Table()
{
    static HandleTable& table = *new HandleTable;
    return table;
}

}  // namespace

BOOL CloseHandle(HANDLE handle)
{
    if (handle == GetCurrentThread()) {
        return TRUE;
    }
    platform::KernelObject* object = nullptr;
    {
        HandleTable& table = Table();
        std::lock_guard guard(table.lock);
        const auto found = table.objects.find(reinterpret_cast<UINT_PTR>(handle));
        if (found == table.objects.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        object = found->second;
        table.objects.erase(found);
    }
    object->Release();
    return TRUE;
}

namespace platform {

void SetInvalidHandleError()
{
    SetLastError(ERROR_INVALID_HANDLE);
}

HANDLE MakeHandle(KernelObject* object)
{
    HandleTable& table = Table();
    std::lock_guard guard(table.lock);
    const UINT_PTR value = table.next;
    table.next += 4;
    table.objects.emplace(value, object);
    return reinterpret_cast<HANDLE>(value);
}

ObjectRef<KernelObject> ReferenceHandle(HANDLE handle)
{
    if (handle == GetCurrentThread()) {
        return CurrentThreadObject();
    }
    HandleTable& table = Table();
    std::lock_guard guard(table.lock);
    const auto found = table.objects.find(reinterpret_cast<UINT_PTR>(handle));
    if (found == table.objects.end()) {
        SetInvalidHandleError();
        return {};
    }
    found->second->AddRef();
    return ObjectRef<KernelObject>::Adopt(found->second);
}

}  // namespace platform
