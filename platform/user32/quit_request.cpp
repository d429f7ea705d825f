#include "user32/quit_request.h"

#include <signal.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "user32/message.h"
#include "user32/state.h"
#include "user32/window.h"

namespace platform::user32 {

namespace {

// Counted in a signal handler: lock-free.
std::atomic<unsigned> g_requests{0};
static_assert(std::atomic<unsigned>::is_always_lock_free);
// Only the thread that owns video delivers.
std::atomic<bool> g_delivered{false};

void Request(int signal)
{
    if (g_requests.fetch_add(1) == 0)
        return;
    // Within the handler the signal is blocked: raised again, it ends the process as the handler returns.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void OnQuitSignal(int signal)
{
    Request(signal);
}

void TakeFromDefault(int signal)
{
    struct sigaction current = {};
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
        return;
    struct sigaction action = {};
    action.sa_handler = OnQuitSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

}  // namespace

void TakeQuitSignals()
{
    static std::once_flag taken;
    std::call_once(taken, [] {
        TakeFromDefault(SIGINT);
        TakeFromDefault(SIGTERM);
    });
}

void RequestQuit()
{
    Request(SIGTERM);
}

void DeliverQuitRequest()
{
    if (g_requests.load() == 0 || g_delivered.load())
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
    if (shown.empty())
        return;
    g_delivered = true;
    for (HWND handle : shown)
        PostMessageW(handle, WM_SYSCOMMAND, SC_CLOSE, 0);
}

}  // namespace platform::user32
