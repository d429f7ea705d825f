#pragma once
// The window manager's shared state. One process-wide lock guards every record here; window
// procedures and queued procedures are always called with the lock released, so that they may
// call back into the family.

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "user32/types.h"

struct SDL_Window;

namespace platform::user32 {

struct WindowClass {
    ATOM atom = 0;
    std::u16string name;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    int windowExtra = 0;
    int windows = 0;
};

struct ThreadState;

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> windowClass;
    std::shared_ptr<ThreadState> owner;
    WNDPROC procedure = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;
    bool messageOnly = false;
    RECT rect = {};  // relative to the parent's client area; the screen for a top-level window
    bool iconic = false;
    bool destroying = false;
    std::u16string title;
    std::vector<unsigned char> extra;
    std::map<std::u16string, HANDLE> properties;
    SDL_Window* sdl = nullptr;
    unsigned sdlId = 0;
    bool mouseInside = false;  // as its SDL window last reported
    bool trackingLeave = false;
    // Where the SDL window's client area was (origin and size) before it went full screen;
    // empty while it is not.
    RECT windowedPlace = {};
};

// A message sent from another thread, on the sender's stack until it is done. A task runs
// in place of a window procedure for work that must happen on the owner thread.
struct SentMessage {
    HWND window = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::function<LRESULT()> task;
    LRESULT result = 0;
    bool done = false;
    std::shared_ptr<ThreadState> sender;
};

struct Apc {
    PAPCFUNC procedure;
    ULONG_PTR data;
};

struct ThreadState {
    DWORD id = 0;
    std::condition_variable wake;
    std::deque<MSG> posted;
    std::deque<SentMessage*> sent;
    std::deque<Apc> apcs;
    bool ended = false;
    bool ownsVideo = false;
    bool usedVideo = false;  // has made SDL calls
    HWND active = nullptr;   // the thread's active window, as its SDL window's focus says
    HWND focus = nullptr;
    HWND capture = nullptr;  // holds the mouse while the buttons below are down (capture.h)
    WPARAM captureButtons = 0;
};

// The one cursor shape there is: the system's arrow.
inline HCURSOR ArrowCursor()
{
    return reinterpret_cast<HCURSOR>(static_cast<ULONG_PTR>(0x7F00));
}

struct Manager {
    std::mutex lock;
    std::unordered_map<HWND, std::shared_ptr<Window>> windows;
    ULONG_PTR lastHandle = 0x10000;
    std::map<std::u16string, std::shared_ptr<WindowClass>> classesByName;  // by folded name
    std::map<ATOM, std::shared_ptr<WindowClass>> classesByAtom;
    ATOM lastAtom = 0xBFFF;
    std::unordered_map<DWORD, std::shared_ptr<ThreadState>> threads;
    std::unordered_map<unsigned, HWND> sdlWindows;  // SDL window id to window
    HWND foreground = nullptr;
    int cursorCount = 0;  // the cursor shows while this is 0 or more and a cursor is set
    HCURSOR cursor = ArrowCursor();
};

// Forgets a window that is going as the active, focus, capture or foreground window. Lock held.
void ForgetActivation(ThreadState& owner, HWND handle);

// The one manager; it is never destroyed, so threads ending during process exit still find it.
Manager& TheManager();

// The calling thread's state, made on first use and ended with the thread.
std::shared_ptr<ThreadState> CurrentThread();

// The state of a thread by id, made when missing and asked for. Call with the lock held.
std::shared_ptr<ThreadState> ThreadById(DWORD id, bool create);

// The window of a handle, or null (last error ERROR_INVALID_WINDOW_HANDLE). Call with the lock held.
std::shared_ptr<Window> FindWindowLocked(HWND handle);

// As FindWindowLocked, taking the lock itself.
std::shared_ptr<Window> FindWindow(HWND handle);

// The class of a name or atom, or null (last error ERROR_CLASS_DOES_NOT_EXIST).
std::shared_ptr<WindowClass> FindClass(LPCWSTR name);

// Folds a class or property name for case-insensitive lookup; an atom becomes "#<number>".
std::u16string FoldName(LPCWSTR name);

// Calls the window's current procedure on the calling thread, the lock not held.
LRESULT CallProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the task on the window's owner thread (at once when that is the caller) and returns
// its result; the caller serves messages sent to it while it waits. False when the window
// or its thread has gone.
bool RunOnOwner(HWND handle, const std::function<LRESULT()>& task, LRESULT* result);

// Serves every message sent to the calling thread from other threads. Call without the lock.
void ServeSentMessages(ThreadState& self);

// Destroys every window still owned by an ending thread, without messages.
void DestroyThreadWindows(ThreadState& self);

}  // namespace platform::user32
