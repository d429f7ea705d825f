#include "Ostrel/core/SpinLock.h"

#include "kernel32/interlocked.h"
#include "kernel32/time.h"

namespace Ostrel {

SpinLock::Guard::Guard(SpinLock& lock) : m_word(&lock.word)
{
    for (;;) {
        for (int attempts = 0; attempts < 50; ++attempts) {
            if (InterlockedExchange(m_word, 1) == 0) {
                return;
            }
        }
        Sleep(0);
    }
}

SpinLock::Guard::~Guard()
{
    Unlock();
}

void SpinLock::Guard::Unlock()
{
    if (m_word != nullptr) {
        InterlockedExchange(m_word, 0);
        m_word = nullptr;
    }
}

}  // namespace Ostrel
