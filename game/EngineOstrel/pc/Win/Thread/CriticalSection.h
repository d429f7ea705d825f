#pragma once
// Critical sections (re-entrant for their owning thread) and the shared critical section, a
// process-wide lock that exists only while some user needs it.

#include <cstdint>

#include "Ostrel/core/SingletonHolder.h"
#include "kernel32/sync.h"

namespace Ostrel {

class CriticalSection {
public:
    CriticalSection() { InitializeCriticalSection(&m_section); }
    ~CriticalSection() { DeleteCriticalSection(&m_section); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter() { EnterCriticalSection(&m_section); }
    void Leave() { LeaveCriticalSection(&m_section); }

    // Entered once by construction. A loop may enter again through the same object by
    // constructing it in place after an Unlock.
    class Lock {
    public:
        explicit Lock(CriticalSection& section) : m_section(&section), m_entries(1) { section.Enter(); }
        ~Lock()
        {
            for (; m_entries > 0; --m_entries) {
                m_section->Leave();
            }
        }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

        void Unlock()
        {
            if (m_entries > 0) {
                m_section->Leave();
                --m_entries;
            }
        }

    private:
        CriticalSection* m_section;
        std::uint32_t m_entries;
    };

private:
    CRITICAL_SECTION m_section;
};

// A holder whose object is a critical section, allocated by the first Acquire and deleted by
// the last Release. Made with one initial user, it lives until that user is released at exit.
class SharedCriticalSection {
public:
    constexpr explicit SharedCriticalSection(std::uint32_t initialUsers = 0) : m_holder(initialUsers) {}

    CriticalSection& Acquire() { return *m_holder.Acquire(); }
    void Release() { m_holder.Release(); }

private:
    SingletonHolder<CriticalSection> m_holder;
};

}  // namespace Ostrel
