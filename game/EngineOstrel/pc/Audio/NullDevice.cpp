/*
 * Paces the mixer from a thread of its own, by the system tick count. Run turns elapsed
 * milliseconds into Mix calls of a fixed size. The constructor makes the stop event before it
 * starts the thread, and the destructor closes it only after the join, because Run waits on it.
 */
#include "Audio/Device.h"
#include "Win/Os/Exception.h"
#include "Win/Os/Memory.h"
#include "Win/Thread/DataStack.h"
#include "kernel32/sync.h"
#include "kernel32/time.h"
#include "kernel32/wait.h"

namespace Ostrel::Audio {
namespace {

constexpr std::uint32_t kPeriodMs = 33;
constexpr std::uint32_t kPeriodFrames = 1470;
// A thread held up for longer catches up at most this much, back to back.
constexpr std::uint32_t kMaxCatchUpMs = 1000;

}  // namespace

Device_impl* NullDevice_impl::Create(std::uint32_t rate, std::uint32_t channels)
{
    return new (AllocTag{"Device_Null"}) NullDevice_impl(rate, channels);
}

NullDevice_impl::NullDevice_impl(std::uint32_t rate, std::uint32_t channels) : Device_impl(rate, channels)
{
    ResizeBuffers(kPeriodFrames);
    SetFadedOut();
    m_stop = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!m_stop)
        ThrowFormat("CreateEvent() failed - %s", LastErrorText().c_str());
    m_thread.Start(&NullDevice_impl::Run, this, {THREAD_PRIORITY_HIGHEST, 0});
}

NullDevice_impl::~NullDevice_impl()
{
    SetEvent(m_stop);
    try {
        m_thread.Join();
    } catch (...) {
    }
    CloseHandle(m_stop);
}

int NullDevice_impl::Run(void* self)
{
    auto* device = static_cast<NullDevice_impl*>(self);
    SetThreadName("Null audio thread");
    // Held for the thread's life, so the mixer's per-call scratch never rebuilds the stack.
    DataStack::Allocation keep(16, 16);
    DWORD last = GetTickCount();
    std::uint32_t counted = 0;
    for (;;) {
        while (counted < kPeriodMs) {
            // The wait is both the sleep and the stop check; a wake before the period is full just
            // waits again for the rest.
            if (WaitForSingleObject(device->m_stop, kPeriodMs - counted) == WAIT_OBJECT_0)
                return 0;
            const DWORD now = GetTickCount();
            // Unsigned subtraction stays right when the tick count wraps past zero.
            counted += now - last;
            last = now;
        }
        // At most 30 periods run back to back: 1000 - 30 x 33 leaves 10, and the next wait is 23
        // ms.
        if (counted > kMaxCatchUpMs)
            counted = kMaxCatchUpMs;
        device->Mix(kPeriodFrames);
        // The remainder carries over, so late wake-ups do not add up.
        counted -= kPeriodMs;
    }
}

}  // namespace Ostrel::Audio
