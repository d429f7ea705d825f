#pragma once
// Ostrel::Reference<T>: the handle to a counted engine object (Ostrel/core/Counted.h). Copying
// adds a reference, destruction releases one, moving hands the reference over.

#include <utility>

#include "Ostrel/core/Counted.h"

namespace Ostrel {

// How a Reference<T> counts its object: by default the interlocked header. Kinds with a plain
// count specialise this with their own add and release.
template <class T>
struct ReferenceCounting {
    static void Add(T* object) { AddReference(object); }
    static void Release(T* object) { ReleaseReference(object); }
};

template <class T>
class Reference {
public:
    Reference() = default;
    Reference(std::nullptr_t) {}

    // Takes over a count the caller holds, such as the creator's count of 1.
    static Reference Adopt(T* object)
    {
        Reference reference;
        reference.m_object = object;
        return reference;
    }

    Reference(const Reference& other) : m_object(other.m_object)
    {
        if (m_object != nullptr) {
            ReferenceCounting<T>::Add(m_object);
        }
    }
    Reference(Reference&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}

    Reference& operator=(const Reference& other)
    {
        Reference copy(other);
        std::swap(m_object, copy.m_object);
        return *this;
    }
    Reference& operator=(Reference&& other) noexcept
    {
        if (this != &other) {
            Reset();
            m_object = std::exchange(other.m_object, nullptr);
        }
        return *this;
    }

    ~Reference() { Reset(); }

    void Reset()
    {
        if (T* object = std::exchange(m_object, nullptr)) {
            ReferenceCounting<T>::Release(object);
        }
    }

    // Gives up the reference without releasing it.
    T* Detach() { return std::exchange(m_object, nullptr); }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    friend bool operator==(const Reference& a, const Reference& b) { return a.m_object == b.m_object; }

private:
    T* m_object = nullptr;
};

}  // namespace Ostrel
