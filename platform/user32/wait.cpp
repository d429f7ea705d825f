/*
 * Lets a thread sleep until it has messages, sent calls or queued procedures to deal with.
 * QueueUserAPC adds to the target thread's queue under the manager's lock and signals its
 * condition variable; MsgWaitForMultipleObjectsEx sleeps on that variable in its own thread,
 * turning SDL events into messages on each round.
 */
#include <chrono>

#include "kernel32/error.h"
#include "kernel32/wait.h"
#include "user32/message.h"
#include "user32/sdl_backing.h"
#include "user32/state.h"
#include "user32/thread_link.h"

using namespace platform::user32;

namespace {

// A thread that owns SDL windows wakes this often to turn their events into messages.
constexpr auto kVideoPollInterval = std::chrono::milliseconds(5);

}  // namespace

DWORD QueueUserAPC(PAPCFUNC procedure, HANDLE thread, ULONG_PTR data)
{
    if (procedure == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const DWORD id = LiveThreadId(thread);
    if (id == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    std::lock_guard<std::mutex> guard(TheManager().lock);
    auto target = ThreadById(id, true);
    target->apcs.push_back(Apc{procedure, data});
    target->wake.notify_all();
    return 1;
}

DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE*, DWORD milliseconds, DWORD wakeMask, DWORD flags)
{
    if (count != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    using Clock = std::chrono::steady_clock;
    const bool forever = milliseconds == INFINITE;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : milliseconds);
    auto self = CurrentThread();
    for (;;) {
        PumpVideoEvents(*self);
        std::unique_lock<std::mutex> lock(TheManager().lock);
        if ((flags & MWMO_ALERTABLE) && !self->apcs.empty()) {
            std::deque<Apc> apcs;
            // Taking the whole queue first lets the procedures run unlocked; one that they queue
            // in turn stays for the next alertable wait.
            apcs.swap(self->apcs);
            lock.unlock();
            for (const Apc& apc : apcs)
                apc.procedure(apc.data);
            return WAIT_IO_COMPLETION;
        }
        // count is 0 here, so this returns the index just past an empty handle list, which is how
        // waiting input is reported.
        if (wakeMask != 0 && (!self->posted.empty() || !self->sent.empty()))
            return count;
        const Clock::time_point now = Clock::now();
        if (!forever && now >= deadline)
            return WAIT_TIMEOUT;
        Clock::time_point until = forever ? Clock::time_point::max() : deadline;
        // A thread that polls video sleeps in short slices: with 100 ms left it wakes after 5,
        // pumps events and goes round again, without reporting a timeout.
        if (PollsVideo(*self) && now + kVideoPollInterval < until)
            until = now + kVideoPollInterval;
        // Tested under the lock, so something queued just before the sleep is not missed.
        auto ready = [&] {
            return ((flags & MWMO_ALERTABLE) && !self->apcs.empty()) || !self->posted.empty() || !self->sent.empty();
        };
        if (until == Clock::time_point::max())
            self->wake.wait(lock, ready);
        else
            self->wake.wait_until(lock, until, ready);
    }
}
