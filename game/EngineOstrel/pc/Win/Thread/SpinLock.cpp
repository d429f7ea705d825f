#include "Ostrel/core/SpinLock.h"

#include "kernel32/interlocked.h"
#include "kernel32/time.h"

namespace Ostrel {

void SpinLock::Guard::WaitForLock()
{
    // The first attempt of the burst was made by the constructor.
    for (int attempts = 1;; attempts = 0) {
        for (; attempts < 50; ++attempts) {
            if (InterlockedExchange(m_word, 1) == 0) {
                return;
            }
        }
        Sleep(0);
    }
}

}  // namespace Ostrel
