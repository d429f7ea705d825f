/*
 * Runs the per-thread message queues: posting appends to the target thread's queue and wakes it,
 * sending runs the window procedure on the window's owner thread, and retrieval takes out the
 * first match. GetMessageW is a loop around PeekMessageW, which first serves sent messages and
 * pumps video events. The queues are guarded by the manager's lock, which is released before
 * window procedures are called.
 */
#include "user32/message.h"

#include <chrono>

#include "kernel32/error.h"
#include "user32/keys.h"
#include "user32/keystate.h"
#include "user32/sdl_backing.h"
#include "user32/state.h"

using namespace platform::user32;

namespace {

// A queue holds at most this many posted messages, as the system's do.
constexpr std::size_t kQueueLimit = 10000;

DWORD MessageTime()
{
    using namespace std::chrono;
    // Milliseconds from a clock that never goes back; the cut to 32 bits makes the value wrap
    // about every 49.7 days.
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Call with the lock held.
BOOL PostLocked(ThreadState* target, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A thread that has ended would never take the message out, so the post is refused.
    if (target == nullptr || target->ended) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    if (target->posted.size() >= kQueueLimit) {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return FALSE;
    }
    target->posted.push_back(MSG{window, message, wParam, lParam, MessageTime(), {0, 0}});
    target->wake.notify_all();
    return TRUE;
}

bool Matches(const MSG& message, HWND window, UINT filterMin, UINT filterMax)
{
    // A window of -1 selects only messages posted to the thread itself, which have no window; null
    // selects all of them.
    if (window == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1))) {
        if (message.hwnd != nullptr)
            return false;
    } else if (window != nullptr && message.hwnd != window) {
        return false;
    }
    // Two zeros mean no filter; otherwise both ends of the range are included.
    if (filterMin == 0 && filterMax == 0)
        return true;
    return message.message >= filterMin && message.message <= filterMax;
}

}  // namespace

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window == nullptr) {
        auto self = CurrentThread();
        std::lock_guard<std::mutex> guard(TheManager().lock);
        return PostLocked(self.get(), nullptr, message, wParam, lParam);
    }
    std::lock_guard<std::mutex> guard(TheManager().lock);
    auto target = FindWindowLocked(window);
    if (!target)
        return FALSE;
    // Checked ahead of PostLocked so that the caller gets an error about the window rather than
    // about a thread id.
    if (target->owner->ended) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return PostLocked(target->owner.get(), window, message, wParam, lParam);
}

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard<std::mutex> guard(TheManager().lock);
    auto target = ThreadById(threadId, false);
    return PostLocked(target.get(), nullptr, message, wParam, lParam);
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Stays 0 for the caller if RunOnOwner stores no result.
    LRESULT result = 0;
    RunOnOwner(
        window, [&] { return CallProcedure(window, message, wParam, lParam); }, &result);
    return result;
}

BOOL PeekMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeMessage)
{
    auto self = CurrentThread();
    // Both calls come before the lock and the search: procedures run here may use this family
    // themselves, and what gets posted meanwhile can be found by the search below.
    ServeSentMessages(*self);
    PumpVideoEvents(*self);
    std::lock_guard<std::mutex> guard(TheManager().lock);
    for (auto it = self->posted.begin(); it != self->posted.end(); ++it) {
        if (!Matches(*it, window, filterMin, filterMax))
            continue;
        *message = *it;
        if (removeMessage & PM_REMOVE) {
            // The message was copied out first, because erasing destroys the queued one. The loop
            // ends here, so the invalidated iterator is not used again.
            self->posted.erase(it);
            // Only removal moves the thread's key state; a mere look at the queue leaves
            // GetKeyState as it was.
            NoteRetrievedMessage(*message);
        }
        return TRUE;
    }
    return FALSE;
}

BOOL GetMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax)
{
    auto self = CurrentThread();
    for (;;) {
        if (PeekMessageW(message, window, filterMin, filterMax, PM_REMOVE))
            return message->message == WM_QUIT ? FALSE : TRUE;
        std::unique_lock<std::mutex> lock(TheManager().lock);
        const std::size_t seen = self->posted.size();
        auto arrived = [&] { return !self->sent.empty() || self->posted.size() != seen; };
        // A thread that polls video wakes after at most 5 ms, so that PeekMessageW pumps the video
        // events again; other threads sleep until they are notified.
        if (PollsVideo(*self))
            self->wake.wait_for(lock, std::chrono::milliseconds(5), arrived);
        else
            self->wake.wait(lock, arrived);
    }
}

BOOL TranslateMessage(const MSG* message)
{
    if (message == nullptr)
        return FALSE;
    const bool keyDown = message->message == WM_KEYDOWN || message->message == WM_SYSKEYDOWN;
    const bool keyUp = message->message == WM_KEYUP || message->message == WM_SYSKEYUP;
    if (!keyDown && !keyUp)
        return FALSE;
    // Printable characters come from the text input of the window's SDL window; the control
    // characters that text input leaves out come from their keys here.
    if (keyDown) {
        switch (message->wParam) {
        case VK_BACK:
        case VK_TAB:
        case VK_RETURN:
        case VK_ESCAPE:
            // The virtual-key code doubles as the character: VK_RETURN is 0x0D, a carriage return.
            // The character is queued behind what is already posted, so it comes after this key
            // message is dispatched.
            PostMessageW(message->hwnd, message->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, message->wParam,
                         message->lParam);
            break;
        default:
            break;
        }
    }
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* message)
{
    if (message == nullptr || message->hwnd == nullptr)
        return 0;
    auto window = FindWindow(message->hwnd);
    if (!window)
        return 0;
    // A window procedure must run on its owner's thread, so a message for another thread's window
    // is refused rather than forwarded.
    if (window->owner != CurrentThread()) {
        SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
        return 0;
    }
    return CallProcedure(message->hwnd, message->message, message->wParam, message->lParam);
}
