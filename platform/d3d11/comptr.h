#pragma once
// A counted reference to a COM-shaped object: copying adds a reference, destruction releases.

#include <cstddef>
#include <utility>

namespace platform {

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes a reference of its own; the caller keeps theirs.
    ComPtr(T* object) : m_object(object)
    {
        if (m_object)
            m_object->AddRef();
    }
    ComPtr(const ComPtr& other) : ComPtr(other.m_object) {}
    ComPtr(ComPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    ~ComPtr() { Reset(); }

    ComPtr& operator=(const ComPtr& other)
    {
        ComPtr(other).Swap(*this);
        return *this;
    }
    ComPtr& operator=(ComPtr&& other) noexcept
    {
        ComPtr(std::move(other)).Swap(*this);
        return *this;
    }

    // Adopts a reference the caller already owns (an out-parameter of a creation call).
    static ComPtr Adopt(T* object)
    {
        ComPtr result;
        result.m_object = object;
        return result;
    }

    void Reset()
    {
        if (T* object = std::exchange(m_object, nullptr))
            object->Release();
    }
    // Releases what is held and returns the slot for an out-parameter.
    T** ReleaseAndGetAddressOf()
    {
        Reset();
        return &m_object;
    }
    // Gives the reference to the caller.
    T* Detach() { return std::exchange(m_object, nullptr); }
    void Swap(ComPtr& other) noexcept { std::swap(m_object, other.m_object); }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.m_object == b.m_object; }

private:
    T* m_object = nullptr;
};

}  // namespace platform
