#pragma once
// A lock of one 32-bit word (0 free, 1 taken) for short, non-blocking work: a counter update,
// a pointer test, a singleton's construction. Zero-initialised storage is a free lock, so a
// static lock needs no constructor to run. Not re-entrant.

#include "kernel32/interlocked.h"
#include "wintypes/wintypes.h"

namespace Ostrel {

struct SpinLock {
    LONG word = 0;

    // Holds the lock from construction until Unlock or destruction.
    class Guard {
    public:
        // Tries InterlockedExchange up to 50 times, then gives up the time slice with Sleep(0)
        // and tries again; there is no time-out.
        explicit Guard(SpinLock& lock) : m_word(&lock.word)
        {
            if (InterlockedExchange(m_word, 1) != 0) {
                WaitForLock();
            }
        }
        ~Guard() { Unlock(); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

        // Releases early; the destructor then does nothing. Freeing needs only a release store:
        // what was written under the lock is seen by the next holder, whose exchange acquires.
        // An exchange here would cost a second locked instruction on every use.
        void Unlock()
        {
            if (m_word != nullptr) {
                __atomic_store_n(m_word, 0, __ATOMIC_RELEASE);
                m_word = nullptr;
            }
        }

    private:
        // The attempts after a failed first one, out of line: an uncontended lock costs one
        // exchange where it is taken.
        void WaitForLock();

        LONG* m_word;
    };
};

}  // namespace Ostrel
