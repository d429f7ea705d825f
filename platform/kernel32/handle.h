#pragma once
// Kernel objects and their handles. Every object a HANDLE names (threads, events, semaphores,
// files, ...) derives from platform::KernelObject: it is counted, each open handle holds one
// reference, and CloseHandle drops that reference. Code that uses an object across a blocking
// call holds its own reference (platform::ReferenceHandle) so a concurrent CloseHandle cannot
// free it underneath. Objects that can be waited on derive from platform::WaitableObject
// (kernel32/wait.h).

#include <atomic>
#include <utility>

#include "wintypes/wintypes.h"

BOOL CloseHandle(HANDLE handle);

namespace platform {

class KernelObject {
public:
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;

    void AddRef() noexcept { m_references.fetch_add(1, std::memory_order_relaxed); }
    void Release() noexcept
    {
        if (m_references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            delete this;
        }
    }

protected:
    // A new object holds one reference, its creator's.
    KernelObject() = default;
    virtual ~KernelObject() = default;

private:
    std::atomic<long> m_references{1};
};

// An owning pointer to a kernel object: one reference while it is not null.
template <class T>
class ObjectRef {
public:
    ObjectRef() = default;
    // Takes over a reference the caller already holds.
    static ObjectRef Adopt(T* object) { return ObjectRef(object); }

    ObjectRef(const ObjectRef& other) : m_object(other.m_object)
    {
        if (m_object != nullptr) {
            m_object->AddRef();
        }
    }
    ObjectRef(ObjectRef&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    ObjectRef& operator=(ObjectRef other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~ObjectRef()
    {
        if (m_object != nullptr) {
            m_object->Release();
        }
    }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    explicit ObjectRef(T* object) : m_object(object) {}
    T* m_object = nullptr;
};

// Puts the object in the handle table and returns its new handle, which takes over the
// creator's reference. Handles are never null and never INVALID_HANDLE_VALUE.
HANDLE MakeHandle(KernelObject* object);

// The object the handle names, with a reference of its own, when it is of kind T; otherwise
// empty with ERROR_INVALID_HANDLE set. GetCurrentThread()'s pseudo-handle names the calling
// thread.
ObjectRef<KernelObject> ReferenceHandle(HANDLE handle);
template <class T>
ObjectRef<T> ReferenceHandleAs(HANDLE handle);

// The object the handle names when it is of kind T, without a reference: valid only while the
// handle stays open. Null, with ERROR_INVALID_HANDLE set, otherwise.
template <class T>
T* KernelObjectAs(HANDLE handle);

}  // namespace platform

// ---- implementation of the templates ----

namespace platform {

void SetInvalidHandleError();

template <class T>
ObjectRef<T> ReferenceHandleAs(HANDLE handle)
{
    ObjectRef<KernelObject> object = ReferenceHandle(handle);
    if (!object) {
        return {};
    }
    T* typed = dynamic_cast<T*>(object.Get());
    if (typed == nullptr) {
        SetInvalidHandleError();
        return {};
    }
    typed->AddRef();
    return ObjectRef<T>::Adopt(typed);
}

template <class T>
T* KernelObjectAs(HANDLE handle)
{
    return ReferenceHandleAs<T>(handle).Get();
}

}  // namespace platform
