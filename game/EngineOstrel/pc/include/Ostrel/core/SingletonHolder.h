#pragma once
// Engine-wide objects made by their first user and counted by their users. One static holder
// per singleton:
//
//     constinit Ostrel::SingletonHolder<Registry> s_registry;          // allocated on first use
//     Ostrel::SingletonStorage<Registry> s_storage;
//     constinit Ostrel::SingletonHolder<Registry> s_kept{s_storage, 1}; // static storage, kept
//
// The first Acquire constructs the object under the holder's spin lock, the Release that
// brings the user count to 0 destroys it, and a later Acquire makes a new one. A holder that
// starts with one user keeps its object, once made, until that user is released (usually at
// exit). Construction runs under the spin lock, so a constructor must not take its own holder.

#include <atomic>
#include <cstdint>
#include <new>
#include <utility>

#include "Ostrel/core/SpinLock.h"
#include "Win/Os/Memory.h"

namespace Ostrel {

// Static memory for a singleton that is never freed.
template <class T>
struct SingletonStorage {
    alignas(T) unsigned char bytes[sizeof(T)];
};

template <class T>
class SingletonHolder {
public:
    // One user of the holder and its object; empty when made by a TryGet that found nothing.
    class Handle {
    public:
        Handle() = default;
        Handle(Handle&& other) noexcept
            : m_holder(std::exchange(other.m_holder, nullptr)),
              m_object(std::exchange(other.m_object, nullptr))
        {
        }
        Handle& operator=(Handle&& other) noexcept
        {
            if (this != &other) {
                ReleaseRef(*this);
                m_holder = std::exchange(other.m_holder, nullptr);
                m_object = std::exchange(other.m_object, nullptr);
            }
            return *this;
        }
        ~Handle() { ReleaseRef(*this); }

        T* Get() const { return m_object; }
        T* operator->() const { return m_object; }
        T& operator*() const { return *m_object; }
        explicit operator bool() const { return m_object != nullptr; }

    private:
        friend class SingletonHolder;
        Handle(SingletonHolder* holder, T* object) : m_holder(holder), m_object(object) {}
        SingletonHolder* m_holder = nullptr;
        T* m_object = nullptr;
    };

    constexpr explicit SingletonHolder(std::uint32_t initialUsers = 0) : m_users(initialUsers) {}
    constexpr SingletonHolder(SingletonStorage<T>& storage, std::uint32_t initialUsers = 0)
        : m_storage(&storage),
          m_users(initialUsers)
    {
    }
    SingletonHolder(const SingletonHolder&) = delete;
    SingletonHolder& operator=(const SingletonHolder&) = delete;

    // Adds a user, making the object when there is none. When the constructor throws, the
    // user is taken back and the holder keeps no object.
    T* Acquire()
    {
        SpinLock::Guard guard(m_lock);
        m_users.fetch_add(1, std::memory_order_relaxed);
        if (m_object == nullptr) {
            try {
                m_object = m_storage != nullptr ? new (m_storage->bytes) T() : OSTREL_NEW T();
            } catch (...) {
                m_users.fetch_sub(1, std::memory_order_relaxed);
                throw;
            }
        }
        return m_object;
    }

    Handle Get() { return Handle(this, Acquire()); }

    // A user of the object when it exists; otherwise an empty handle, and the holder is left
    // as it was. The first test takes no lock, so a holder nobody uses costs nothing.
    Handle TryGet()
    {
        if (m_users.load(std::memory_order_relaxed) == 0) {
            return {};
        }
        SpinLock::Guard guard(m_lock);
        if (m_object == nullptr) {
            return {};
        }
        m_users.fetch_add(1, std::memory_order_relaxed);
        return Handle(this, m_object);
    }

    // Drops a user; the last one destroys the object (and frees it when it was allocated).
    void Release()
    {
        SpinLock::Guard guard(m_lock);
        if (m_users.load(std::memory_order_relaxed) == 0) {
            return;
        }
        if (m_users.fetch_sub(1, std::memory_order_relaxed) == 1 && m_object != nullptr) {
            T* object = std::exchange(m_object, nullptr);
            if (m_storage != nullptr) {
                object->~T();
            } else {
                delete object;
            }
        }
    }

    static void ReleaseRef(Handle& handle)
    {
        if (SingletonHolder* holder = std::exchange(handle.m_holder, nullptr)) {
            holder->Release();
        }
        handle.m_object = nullptr;
    }

    std::uint32_t UserCount() const { return m_users.load(std::memory_order_relaxed); }

private:
    SingletonStorage<T>* m_storage = nullptr;
    std::atomic<std::uint32_t> m_users;
    SpinLock m_lock;
    T* m_object = nullptr;
};

}  // namespace Ostrel
