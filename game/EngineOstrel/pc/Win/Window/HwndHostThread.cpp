/*
 * Runs jobs from other threads on one dedicated thread. Submit links a Job from the caller's stack
 * into a locked queue, wakes the host thread by an APC as well as by a posted message, and blocks
 * on the job's semaphore. Either wake-up leads to RunPendingJobs, which empties the queue on the
 * host thread and hands a failure back as text. Start must have returned before a job is
 * submitted, because ThreadMain fills in the window and the thread handle that Wake uses.
 */
#include "Win/Window/HwndHostThread.h"

#include <string>

#include "Ostrel/core/SingletonHolder.h"
#include "Win/Os/Exception.h"
#include "Win/Thread/CriticalSection.h"
#include "Win/Thread/Sync.h"
#include "Win/Thread/Thread.h"
#include "Win/Window/ClassRegistration.h"
#include "kernel32/error.h"
#include "kernel32/handle.h"
#include "kernel32/thread.h"
#include "kernel32/time.h"
#include "user32/message.h"
#include "user32/window.h"

namespace Ostrel {

namespace {

const char kUnknownJobException[] = "An unknown exception was thrown from a HwndHostThread job";

LRESULT MessageWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The class of every host thread's message window, registered while any host thread lives.
struct MessageWindowClass {
    MessageWindowClass()
        : atom(Win::RegisterUniquelyNamedClass("WindowHostThread MsgHwnd %08x", &MessageWindowProcedure))
    {
    }
    // The null instance matches the registration, which leaves hInstance null.
    ~MessageWindowClass() { UnregisterClassW(MAKEINTATOM(atom), nullptr); }
    ATOM atom;
};

SingletonStorage<MessageWindowClass> s_classStorage;
constinit SingletonHolder<MessageWindowClass> s_class{s_classStorage};

// On the caller's stack while Run waits for it.
struct Job {
    Job* next = nullptr;
    Job* prev = nullptr;
    const std::function<void()>* function = nullptr;
    // Released once, after failed and failure are final, so the waiting caller reads both without
    // a lock.
    Semaphore done;
    bool failed = false;
    std::string failure;
};

}  // namespace

class HwndHostThread_impl : public HwndHostThread {
public:
    HwndHostThread_impl() = default;
    ~HwndHostThread_impl() override;

    void Start();
    bool HasWindow() const { return m_window != nullptr; }
    void Join() { m_thread.Join(); }
    void Submit(const std::function<void()>& function);
    static void RunPendingJobs(HwndHostThread_impl& self);

private:
    void ThreadMain();
    void Append(Job& job);
    // True when the job was still queued and has been taken out again.
    bool Withdraw(Job& job);
    void Wake(Job& job);

    Thread m_thread;
    Semaphore m_start;
    CriticalSection m_queueLock;
    Job* m_head = nullptr;
    Job* m_tail = nullptr;
    // Written by ThreadMain before it releases m_start; still null after that when the window
    // could not be set up.
    HWND m_window = nullptr;
    // A handle of the host thread itself, for QueueUserAPC.
    HANDLE m_threadHandle = nullptr;
    SingletonHolder<MessageWindowClass>::Handle m_classUser;
};

namespace {

// Delivered on the host thread while it is in an alertable wait; data is the object that Wake
// passed.
void RunPendingJobsApc(ULONG_PTR data)
{
    HwndHostThread_impl::RunPendingJobs(*reinterpret_cast<HwndHostThread_impl*>(data));
}

LRESULT MessageWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_USER)
        return DefWindowProcW(window, message, wParam, lParam);
    // The extra memory reads as zero until ThreadMain has stored the object in it.
    if (auto* self = reinterpret_cast<HwndHostThread_impl*>(GetWindowLongPtrW(window, 0)))
        HwndHostThread_impl::RunPendingJobs(*self);
    return 0;
}

}  // namespace

std::shared_ptr<HwndHostThread> HwndHostThread::Create()
{
    auto host = std::make_shared<HwndHostThread_impl>();
    host->Start();
    // Start has waited for m_start, so ThreadMain has by now either stored its window or given up.
    if (!host->HasWindow()) {
        host->Join();
        Throw("HwndHostThread - could not create message window");
    }
    return host;
}

void HwndHostThread::Run(const std::function<void()>& job)
{
    static_cast<HwndHostThread_impl*>(this)->Submit(job);
}

ATOM HwndHostThread::MessageWindowClassAtom()
{
    auto windowClass = s_class.TryGet();
    return windowClass ? windowClass->atom : 0;
}

void HwndHostThread_impl::Start()
{
    // Taken before the thread starts, because ThreadMain creates its window from this atom.
    m_classUser = s_class.Get();
    m_thread.Start([this] { ThreadMain(); }, Thread::Options{0, 0});
    m_start.Wait();
}

void HwndHostThread_impl::ThreadMain()
{
    SetThreadName("HwndHostThread");
    platform::ObjectRef<platform::KernelObject> self = platform::CurrentThreadObject();
    self->AddRef();
    m_threadHandle = platform::MakeHandle(self.Get());

    HWND window = CreateWindowExW(0, MAKEINTATOM(m_classUser->atom), u"HwndHostThread Message Receiver", 0, 0, 0, 0, 0,
                                  HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (window == nullptr) {
        m_start.Release(1);
        return;
    }
    // SetWindowLongPtrW returns the previous value, which is 0 for fresh extra memory and so looks
    // like a failure. Only the last error, cleared beforehand, tells the two apart.
    SetLastError(0);
    SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(this));
    if (GetLastError() != 0) {
        DestroyWindow(window);
        m_start.Release(1);
        return;
    }
    m_window = window;
    m_start.Release(1);

    bool quit = false;
    while (!quit) {
        // With no handles to wait on, 0 means that input has arrived. A delivered APC gives a
        // nonzero result, and its jobs have run by then, so the loop simply waits again.
        if (MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_ALERTABLE) != 0)
            continue;
        MSG message;
        // The queue is emptied in one go: without MWMO_INPUTAVAILABLE the wait does not report
        // messages that an earlier check has already seen. Messages behind a WM_QUIT are therefore
        // still dispatched, and thread messages without a window are dropped.
        while (PeekMessageW(&message, nullptr, 0, 0xFFFF, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                quit = true;
            } else if (message.hwnd != nullptr) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
    }
    // Done here because a window can be destroyed only by the thread that made it.
    DestroyWindow(window);
}

void HwndHostThread_impl::RunPendingJobs(HwndHostThread_impl& self)
{
    for (;;) {
        Job* job = nullptr;
        {
            CriticalSection::Lock lock(self.m_queueLock);
            job = self.m_head;
            if (job == nullptr)
                return;
            // The job leaves the queue before it runs and the lock is dropped, so other threads
            // can append meanwhile, and a job that pumps messages can re-enter this function
            // without running itself again. Taking the only job leaves m_head null and clears
            // m_tail too.
            self.m_head = job->next;
            (self.m_head != nullptr ? self.m_head->prev : self.m_tail) = nullptr;
        }
        // An exception that escaped here would skip the release below and leave the caller waiting
        // forever.
        try {
            (*job->function)();
        } catch (const std::exception& exception) {
            job->failed = true;
            job->failure = exception.what();
        } catch (...) {
            job->failed = true;
            job->failure = kUnknownJobException;
        }
        // The caller may free the record as soon as it sees the release.
        job->done.Release(1);
    }
}

void HwndHostThread_impl::Append(Job& job)
{
    CriticalSection::Lock lock(m_queueLock);
    job.prev = m_tail;
    (m_tail != nullptr ? m_tail->next : m_head) = &job;
    m_tail = &job;
}

// Searches the list instead of trusting the job's own links, which are stale once the host thread
// has taken it. False means that the job is running or has run.
bool HwndHostThread_impl::Withdraw(Job& job)
{
    CriticalSection::Lock lock(m_queueLock);
    for (Job* queued = m_head; queued != nullptr; queued = queued->next) {
        if (queued != &job)
            continue;
        (job.prev != nullptr ? job.prev->next : m_head) = job.next;
        (job.next != nullptr ? job.next->prev : m_tail) = job.prev;
        return true;
    }
    return false;
}

// Uses two wake-ups because each covers a state the other misses: the APC needs an alertable wait,
// while the message is also served by a message loop running inside a job. The loop ends when both
// have succeeded; a full message queue is retried after yielding, without queueing a second APC.
void HwndHostThread_impl::Wake(Job& job)
{
    bool queued = false;
    bool posted = false;
    while (!queued || !posted) {
        if (!queued && QueueUserAPC(&RunPendingJobsApc, m_threadHandle, reinterpret_cast<ULONG_PTR>(this)) != 0)
            queued = true;
        else if (!queued) {
            // Nothing but a bad handle or exhausted memory makes it fail: trying again would spin.
            const std::string error = LastErrorText();
            // A job that the host thread has already taken still uses this caller's stack, so the
            // exception must wait until it is done.
            if (!Withdraw(job))
                job.done.Wait();
            ThrowFormat("QueueUserAPC() failed - %s", error.c_str());
        }
        if (!posted && PostMessageW(m_window, WM_USER, 0, 0))
            posted = true;
        else if (!posted && GetLastError() != ERROR_NOT_ENOUGH_QUOTA) {
            // Read first, since the calls made by Withdraw could replace the last error.
            const std::string error = LastErrorText();
            if (!Withdraw(job))
                job.done.Wait();
            ThrowFormat("PostMessage() failed - %s", error.c_str());
        }
        if (!queued || !posted)
            Sleep(0);
    }
}

void HwndHostThread_impl::Submit(const std::function<void()>& function)
{
    Job job;
    job.function = &function;
    Append(job);
    Wake(job);
    job.done.Wait();
    if (job.failed)
        ThrowString(job.failure);
}

HwndHostThread_impl::~HwndHostThread_impl()
{
    // WM_QUIT is posted again after each Join that did not see the thread end, because a message
    // loop inside a job may have swallowed the earlier one.
    try {
        do {
            PostThreadMessageW(m_thread.GetThreadId(), WM_QUIT, 0, 0);
        } while (!m_thread.Join(10, nullptr));
    } catch (...) {
    }
    // Comes after the join, since a class cannot be unregistered while a window of it exists. It
    // has its own try block so that a failed join does not keep the class reference.
    try {
        SingletonHolder<MessageWindowClass>::ReleaseRef(m_classUser);
    } catch (...) {
    }
    if (m_threadHandle != nullptr)
        CloseHandle(m_threadHandle);
}

}  // namespace Ostrel
