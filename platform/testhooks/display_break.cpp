/*
 * Parses the two settings into one process-wide record, then acts on it from two places: the call
 * after a presented frame and the hook run at file syncs. A frame break shuts the X socket on the
 * chosen thread or destroys the window over a second connection. The sync break shuts the socket
 * from the syncing thread and waits for the loss to be noticed. Arming must come before the
 * program's threads start, since only the window and the once-flag are atomic.
 */
#include "testhooks/display_break.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "kernel32/durable_write.h"
#include "testhooks/testhooks.h"
#include "user32/display_connection.h"
#include "user32/sdl_window.h"
#include "user32/state.h"

namespace platform::testhooks {

namespace {

using namespace std::chrono_literals;

enum class Breaker { kNone, kPresent, kEvents, kWindow };

// Set before the program's threads start.
struct Armed {
    Breaker breaker = Breaker::kNone;
    std::uint32_t frame = 0;
    bool atSync = false;  // rather than at the frame
    std::chrono::milliseconds hold{0};
    // Atomic because the presenting thread stores it while a syncing thread may load it.
    std::atomic<HWND> window{nullptr};  // the window presented last
    std::atomic<bool> brokenAtSync{false};
};

Armed& TheArmed()
{
    static Armed* armed = new Armed;  // syncs may come from threads still running at exit
    return *armed;
}

bool Digits(const std::string& text)
{
    // Nine digits at most, so the value stays within 999999999 and fits 32 bits.
    return !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string::npos;
}

SDL_SysWMinfo X11InfoOf(HWND window)
{
    // The window is still null if a sync comes before the first presented frame; that ends in Fail
    // too.
    SDL_Window* sdl = window != nullptr ? SdlWindowOf(window) : nullptr;
    SDL_SysWMinfo info;
    // SDL reads the caller's version from the structure, so it must be filled in before the query.
    SDL_VERSION(&info.version);
    if (sdl == nullptr || !SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11)
        Fail("OSTREL_BREAK_DISPLAY needs a window on an X server");
    return info;
}

Display* XDisplayOf(HWND window)
{
    return X11InfoOf(window).info.x11.display;
}

void ShutDown(Display* display)
{
    ::shutdown(ConnectionNumber(display), SHUT_RDWR);
}

// The calling thread meets the broken connection, and the program ends there.
[[noreturn]] void BreakAndMeet(HWND window)
{
    Display* display = XDisplayOf(window);
    // Held, no other thread can meet the broken connection first.
    XLockDisplay(display);
    ShutDown(display);
    // XSync waits for a reply that the shut socket cannot bring, so Xlib's I/O error handling runs
    // on this thread, inside the call. The next line is reached only if XSync returns.
    XSync(display, False);
    Fail("the program went on over a broken connection to its display");
}

// From a connection of its own: the program's knows nothing of it.
void DestroyAsAnotherClient(HWND window)
{
    const SDL_SysWMinfo info = X11InfoOf(window);
    Display* other = XOpenDisplay(DisplayString(info.info.x11.display));
    if (other == nullptr)
        Fail("OSTREL_BREAK_DISPLAY cannot open another connection to the display");
    XDestroyWindow(other, info.info.x11.window);
    // XDestroyWindow only queues its request; closing the connection also sends it.
    XCloseDisplay(other);
}

void OnFileSync()
{
    Armed& armed = TheArmed();
    // exchange gives back the old value, so one sync alone sees false and does the break, even if
    // several threads sync at once.
    if (armed.atSync && !armed.brokenAtSync.exchange(true)) {
        // The saving thread speaks to the display no more until its save is done: the window's
        // thread meets the broken connection as it next takes its events.
        ShutDown(XDisplayOf(armed.window.load()));
        // The wait is bounded, so a loss that goes unnoticed ends in Fail and not in a hang.
        const auto giveUp = std::chrono::steady_clock::now() + 10s;
        while (!user32::DisplayConnectionLost()) {
            if (std::chrono::steady_clock::now() > giveUp)
                Fail("the window's thread did not meet the broken connection to the display");
            std::this_thread::sleep_for(1ms);
        }
    }
    // Applies to each sync, after the break where there is one; a hold of zero adds no delay.
    std::this_thread::sleep_for(armed.hold);
}

[[noreturn]] void BadBreak(const std::string& value)
{
    throw std::runtime_error("OSTREL_BREAK_DISPLAY must be present, events or window at a frame number above 0, or "
                             "events at sync, such as events@120, not \"" +
                             value + "\"");
}

}  // namespace

void ArmDisplayBreak(const std::string& breakAt, const std::string& holdSync)
{
    Armed& armed = TheArmed();
    armed.breaker = Breaker::kNone;
    armed.atSync = false;
    if (!breakAt.empty()) {
        // "events@120" splits into "events" and "120". Without an '@' the moment is empty and is
        // refused below.
        const std::size_t at = breakAt.find('@');
        const std::string thread = breakAt.substr(0, at);
        const std::string moment = at == std::string::npos ? "" : breakAt.substr(at + 1);
        armed.breaker = thread == "present"  ? Breaker::kPresent
                        : thread == "events" ? Breaker::kEvents
                        : thread == "window" ? Breaker::kWindow
                                             : Breaker::kNone;
        // Frame 0 stands for "no frame number", which is why a typed 0 is refused as well.
        armed.frame = Digits(moment) ? static_cast<std::uint32_t>(std::stoul(moment)) : 0;
        // "present@sync" leaves the frame at 0 and this flag false, so the check below refuses it.
        armed.atSync = moment == "sync" && armed.breaker == Breaker::kEvents;
        if (armed.breaker == Breaker::kNone || (armed.frame == 0 && !armed.atSync))
            BadBreak(breakAt);
    }
    armed.hold = 0ms;
    if (!holdSync.empty()) {
        if (!Digits(holdSync))
            throw std::runtime_error("OSTREL_HOLD_SYNC must be a number of milliseconds, not \"" + holdSync + "\"");
        armed.hold = std::chrono::milliseconds(std::stoul(holdSync));
    }
    // Passing null when neither setting needs the hook also removes one set by an earlier arming.
    SetFileSyncHook(armed.atSync || armed.hold > 0ms ? &OnFileSync : nullptr);
}

void BreakDisplayAfterFrame(std::uint32_t frame, HWND window)
{
    Armed& armed = TheArmed();
    // Stored before the early return, because OnFileSync needs the window even when no frame break
    // is armed.
    armed.window = window;
    if (armed.breaker == Breaker::kNone || armed.atSync || armed.frame != frame)
        return;
    if (armed.breaker == Breaker::kWindow)
        return DestroyAsAnotherClient(window);
    if (armed.breaker == Breaker::kPresent)
        BreakAndMeet(window);
    LRESULT ignored = 0;
    // BreakAndMeet does not return, so the lambda needs no return statement and leaves no result
    // in ignored.
    user32::RunOnOwner(
        window, [window]() -> LRESULT { BreakAndMeet(window); }, &ignored);
}

}  // namespace platform::testhooks
