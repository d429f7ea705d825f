/*
 * Answers from the window manager's shared state, read under its lock: the foreground window
 * directly, the active, focus and capture windows from the state of the thread that owns them.
 */
#include "user32/activation.h"

#include "kernel32/error.h"
#include "user32/state.h"

using namespace platform::user32;

HWND GetForegroundWindow()
{
    std::lock_guard<std::mutex> guard(TheManager().lock);
    return TheManager().foreground;
}

BOOL GetGUIThreadInfo(DWORD threadId, GUITHREADINFO* info)
{
    if (info == nullptr || info->cbSize != sizeof(GUITHREADINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(TheManager().lock);
    std::shared_ptr<ThreadState> thread;
    if (threadId != 0) {
        // With no foreground window, or one that is no longer found, thread stays null and the
        // call fails below.
        thread = ThreadById(threadId, false);
    } else if (TheManager().foreground != nullptr) {
        if (auto window = FindWindowLocked(TheManager().foreground))
            thread = window->owner;
    }
    if (!thread) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *info = GUITHREADINFO{
        sizeof(GUITHREADINFO), 0, thread->active, thread->focus, thread->capture, nullptr, nullptr, nullptr, RECT{}};
    return TRUE;
}
