#include "user32/quit_request.h"

#include <signal.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "kernel32/time.h"
#include "user32/box_process.h"
#include "user32/box_text.h"
#include "user32/message.h"
#include "user32/quit_watch.h"
#include "user32/state.h"
#include "user32/window.h"

namespace platform::user32 {

namespace {

// `timeout` sends its signal to the program and then to its own process group, the program
// included: microseconds apart, or a few time slices (some 12 ms at most, seen) on an overloaded
// machine. A person's second Ctrl+C comes 100 ms or more after the first, and one typed 50 ms
// after it must still end the program, so the same signal from the same sender within 30 ms of
// the first is taken for one request delivered twice.
constexpr std::int64_t kSameMomentNs = 30'000'000;

// How the first request was delivered: its signal and its sender's process and code, packed
// into one word so that two deliveries handled at once, on two threads, agree on which came
// first. 0 while there has been none (a signal's number is never 0). Everything here is used in
// signal handlers: lock-free.
constexpr std::uint64_t kNoSender = std::uint64_t{1} << 62;
std::atomic<std::uint64_t> g_first{0};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
// When the first was handled: 0 until its handler has read the clock.
std::atomic<std::int64_t> g_firstAt{0};
// Whether a window or a box has taken the request, and whether a box has.
std::atomic<bool> g_taken{false};
std::atomic<bool> g_takenByBox{false};
// Whether a window's user has asked it to close, or the request has.
std::atomic<bool> g_windowClosed{false};
// A terminal's hang-up (its window closed, an ssh session dropped) asks the program to end as
// Ctrl+C does.
constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A request with no sender (SDL's quit event) is never the same as another.
std::uint64_t DeliveryOf(int signal, const siginfo_t* info)
{
    const std::uint64_t kind = static_cast<std::uint8_t>(signal);
    if (info == nullptr)
        return kind | kNoSender;
    return kind | std::uint64_t{static_cast<std::uint8_t>(info->si_code)} << 8 |
           std::uint64_t{static_cast<std::uint32_t>(info->si_pid)} << 16;
}

bool Take()
{
    return !g_taken.exchange(true);
}

bool SameRequest(std::uint64_t first, std::uint64_t delivery, std::int64_t at)
{
    if (delivery != first || (delivery & kNoSender) != 0)
        return false;
    const std::int64_t firstAt = g_firstAt.load();
    // At 0 the first's handler is running on another thread at this very moment.
    return firstAt == 0 || at - firstAt < kSameMomentNs;
}

void Request(int signal, const siginfo_t* info)
{
    LARGE_INTEGER now = {};  // the monotonic clock, in nanoseconds
    QueryPerformanceCounter(&now);
    const std::int64_t at = now.QuadPart;
    const std::uint64_t delivery = DeliveryOf(signal, info);
    std::uint64_t first = 0;
    if (g_first.compare_exchange_strong(first, delivery)) {
        g_firstAt = at;
        if (BoxIsUp() && Take()) {
            g_takenByBox = true;
            CloseBox();
        }
        WatchFirstRequest(signal);
        return;
    }
    if (SameRequest(first, delivery, at) || EndForSecondRequest(signal))
        return;
    // A process without the watch ends at once. Within the handler the signal is blocked: raised
    // again, it ends the process as the handler returns.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void OnQuitSignal(int signal, siginfo_t* info, void*)
{
    Request(signal, info);
}

void TakeFromDefault(int signal)
{
    struct sigaction current = {};
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
        return;
    struct sigaction action = {};
    action.sa_sigaction = OnQuitSignal;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

}  // namespace

void TakeQuitSignals()
{
    static std::once_flag taken;
    std::call_once(taken, [] {
        StartQuitWatch();
        for (int signal : kQuitSignals)
            TakeFromDefault(signal);
    });
}

void NoteWindowClose()
{
    g_windowClosed = true;
}

bool AskedToEnd()
{
    return g_first.load() != 0 || g_windowClosed.load();
}

void RequestQuit()
{
    Request(SIGTERM, nullptr);
}

void DeliverQuitRequest()
{
    if (g_first.load() == 0 || g_taken.load() || BoxIsUp())
        return;
    std::vector<HWND> shown;
    {
        std::lock_guard<std::mutex> guard(TheManager().lock);
        for (const auto& entry : TheManager().sdlWindows) {
            const auto window = FindWindowLocked(entry.second);
            if (window && (window->style & WS_VISIBLE))
                shown.push_back(entry.second);
        }
    }
    if (shown.empty() || !Take())
        return;
    for (HWND handle : shown)
        PostMessageW(handle, WM_SYSCOMMAND, SC_CLOSE, 0);
}

bool TakeQuitRequestForBox()
{
    if (g_first.load() == 0)
        return false;
    g_taken = true;
    g_takenByBox = true;
    return true;
}

UINT QuitRequestExitCode()
{
    return g_takenByBox.load() || BoxTextUnread() ? 1 : 0;
}

}  // namespace platform::user32
