#pragma once
// One counted COM interface pointer (Direct3D, DXGI and audio objects are held this way).

#include <utility>

namespace Ostrel {

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    // Takes over the reference the caller holds.
    explicit ComPtr(T* pointer) : m_pointer(pointer) {}

    ComPtr(const ComPtr& other) : m_pointer(other.m_pointer)
    {
        if (m_pointer != nullptr) {
            m_pointer->AddRef();
        }
    }
    ComPtr(ComPtr&& other) noexcept : m_pointer(std::exchange(other.m_pointer, nullptr)) {}

    ComPtr& operator=(const ComPtr& other)
    {
        if (m_pointer != other.m_pointer) {
            Reset();
            m_pointer = other.m_pointer;
            if (m_pointer != nullptr) {
                m_pointer->AddRef();
            }
        }
        return *this;
    }
    ComPtr& operator=(ComPtr&& other) noexcept
    {
        if (this != &other) {
            Reset();
            m_pointer = std::exchange(other.m_pointer, nullptr);
        }
        return *this;
    }

    ~ComPtr() { Reset(); }

    void Reset()
    {
        if (T* pointer = std::exchange(m_pointer, nullptr)) {
            pointer->Release();
        }
    }

    // For functions that return a new interface through a T** argument: releases what is held
    // and returns the address to store the new pointer at.
    T** Put()
    {
        Reset();
        return &m_pointer;
    }

    T* Get() const { return m_pointer; }
    T* operator->() const { return m_pointer; }
    explicit operator bool() const { return m_pointer != nullptr; }

private:
    T* m_pointer = nullptr;
};

}  // namespace Ostrel
