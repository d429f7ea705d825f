/*
 * Keeps the shared records of windows and threads and carries work between threads. CurrentThread
 * makes a thread's state on first use; when the thread ends, its slot destroys its windows and
 * frees the senders waiting on it. RunOnOwner queues a task with the owning thread and sleeps
 * until ServeSentMessages there has run it. One manager lock guards the records and must be free
 * whenever a procedure or task runs.
 */
#include "user32/state.h"

#include "kernel32/error.h"
#include "user32/sdl_backing.h"
#include "user32/thread_link.h"
#include "user32/window.h"

namespace platform::user32 {

namespace {

void EndThread(const std::shared_ptr<ThreadState>& self)
{
    DestroyThreadWindows(*self);
    EndVideoThread(*self);
    Manager& manager = TheManager();
    std::lock_guard<std::mutex> guard(manager.lock);
    // Set under the same lock that empties the list. RunOnOwner tests it under that lock before it
    // queues, so no sender can join after the list is emptied and wait for ever.
    self->ended = true;
    // Senders still waiting on this thread get 0, as for a window that has gone.
    for (SentMessage* message : self->sent) {
        message->result = 0;
        message->done = true;
        message->sender->wake.notify_all();
    }
    self->sent.clear();
    self->posted.clear();
    self->apcs.clear();
    auto it = manager.threads.find(self->id);
    // Erased only while the entry is still this state; another state under the same id stays.
    if (it != manager.threads.end() && it->second == self)
        manager.threads.erase(it);
}

struct ThreadSlot {
    std::shared_ptr<ThreadState> state;
    ~ThreadSlot()
    {
        if (state)
            EndThread(state);
    }
};

thread_local ThreadSlot t_slot;

}  // namespace

Manager& TheManager()
{
    // Never deleted, so threads that end late in the program's exit can still lock it.
    static Manager* manager = new Manager;
    return *manager;
}

// Takes no lock: the caller must hold the manager's.
std::shared_ptr<ThreadState> ThreadById(DWORD id, bool create)
{
    Manager& manager = TheManager();
    auto it = manager.threads.find(id);
    if (it != manager.threads.end())
        return it->second;
    if (!create)
        return nullptr;
    auto state = std::make_shared<ThreadState>();
    state->id = id;
    manager.threads.emplace(id, state);
    return state;
}

std::shared_ptr<ThreadState> CurrentThread()
{
    if (!t_slot.state) {
        const DWORD id = CurrentThreadId();
        std::lock_guard<std::mutex> guard(TheManager().lock);
        t_slot.state = ThreadById(id, true);
    }
    return t_slot.state;
}

// The caller holds the lock. The returned pointer keeps the record alive after the lock is let go,
// even if the window leaves the map.
std::shared_ptr<Window> FindWindowLocked(HWND handle)
{
    Manager& manager = TheManager();
    auto it = manager.windows.find(handle);
    if (it == manager.windows.end()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return it->second;
}

std::shared_ptr<Window> FindWindow(HWND handle)
{
    std::lock_guard<std::mutex> guard(TheManager().lock);
    return FindWindowLocked(handle);
}

std::u16string FoldName(LPCWSTR name)
{
    // An integer name becomes text, so both kinds share one key form: 0x8002 gives "#32770". In
    // real strings only A to Z are folded, so "Edit" gives "edit".
    if (IS_INTRESOURCE(name)) {
        std::u16string folded = u"#";
        for (char c : std::to_string(reinterpret_cast<ULONG_PTR>(name)))
            folded += static_cast<char16_t>(c);
        return folded;
    }
    std::u16string folded;
    for (; *name != 0; ++name)
        folded += (*name >= u'A' && *name <= u'Z') ? static_cast<char16_t>(*name + 32) : *name;
    return folded;
}

LRESULT CallProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC procedure = nullptr;
    {
        std::lock_guard<std::mutex> guard(TheManager().lock);
        auto window = FindWindowLocked(handle);
        if (!window)
            return 0;
        procedure = window->procedure;
    }
    if (procedure == nullptr)
        return DefWindowProcW(handle, message, wParam, lParam);
    return procedure(handle, message, wParam, lParam);
}

void ServeSentMessages(ThreadState& self)
{
    Manager& manager = TheManager();
    std::unique_lock<std::mutex> lock(manager.lock);
    while (!self.sent.empty()) {
        SentMessage* message = self.sent.front();
        // Taken off the list before it runs, so that a nested call of this function from the
        // procedure does not run it twice.
        self.sent.pop_front();
        lock.unlock();
        LRESULT result = 0;
        try {
            result = message->task ? message->task()
                                   : CallProcedure(message->window, message->message, message->wParam, message->lParam);
        } catch (...) {
            // The sender must not wait for ever; the exception stays with this thread.
            lock.lock();
            message->done = true;
            message->sender->wake.notify_all();
            throw;
        }
        lock.lock();
        // The message lives on the sender's stack. Once done is set and the lock let go, the
        // sender may return, so the message must not be touched after that.
        message->result = result;
        message->done = true;
        message->sender->wake.notify_all();
    }
}

bool RunOnOwner(HWND handle, const std::function<LRESULT()>& task, LRESULT* result)
{
    auto self = CurrentThread();
    Manager& manager = TheManager();
    std::unique_lock<std::mutex> lock(manager.lock);
    auto window = FindWindowLocked(handle);
    if (!window)
        return false;
    // A task for the thread's own window runs at once; queued, it would wait for the very thread
    // that sleeps here.
    if (window->owner == self) {
        lock.unlock();
        *result = task();
        return true;
    }
    if (window->owner->ended) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    SentMessage message;
    message.window = handle;
    message.task = task;
    message.sender = self;
    window->owner->sent.push_back(&message);
    window->owner->wake.notify_all();
    while (!message.done) {
        // Serving while waiting keeps two threads that send to each other from blocking for ever.
        // The loop tests done again after each wake, since other events signal it too.
        if (!self->sent.empty()) {
            lock.unlock();
            ServeSentMessages(*self);
            lock.lock();
            continue;
        }
        self->wake.wait(lock);
    }
    *result = message.result;
    return true;
}

void ForgetActivation(ThreadState& owner, HWND handle)
{
    if (owner.active == handle)
        owner.active = nullptr;
    if (owner.focus == handle)
        owner.focus = nullptr;
    if (owner.capture == handle) {
        owner.capture = nullptr;
        owner.captureButtons = 0;
    }
    if (TheManager().foreground == handle)
        TheManager().foreground = nullptr;
}

void DestroyThreadWindows(ThreadState& self)
{
    // Windows leave the maps under the lock but are destroyed after it is let go; these pointers
    // keep the records alive in between.
    std::vector<std::shared_ptr<Window>> owned;
    {
        Manager& manager = TheManager();
        std::lock_guard<std::mutex> guard(manager.lock);
        for (auto it = manager.windows.begin(); it != manager.windows.end();) {
            if (it->second->owner.get() == &self) {
                it->second->destroying = true;
                it->second->windowClass->windows -= 1;
                ForgetActivation(self, it->first);
                if (it->second->sdlId != 0)
                    manager.sdlWindows.erase(it->second->sdlId);
                owned.push_back(it->second);
                it = manager.windows.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& window : owned)
        DestroyBacking(*window);
    ReleaseVideo(self);
}

}  // namespace platform::user32
