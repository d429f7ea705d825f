/*
 * Runs a body on a Win32 thread and carries its exit code or exception to whoever joins. Launch
 * joins the previous thread, creates the new one suspended, resumes it and waits until Entry has
 * copied the body. Entry turns an exception into an exit code and, unless it was a cancel, stores
 * its kind and message in the Thread through the link record. Join waits, closes the handle and
 * rethrows what was stored.
 */
#include "Win/Thread/Thread.h"

#include <optional>

#include "Win/Os/FatalError.h"
#include "Win/Thread/Sync.h"
#include "kernel32/interlocked.h"
#include "kernel32/sync.h"
#include "kernel32/time.h"
#include "kernel32/wait.h"

namespace Ostrel {

namespace {

// What a join rethrows for a thread that ended with a standard exception: a std::exception
// that keeps the original's what() text.
class ThreadStandardException : public std::exception {
public:
    explicit ThreadStandardException(std::string message) : m_message(std::move(message)) {}
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

}  // namespace

struct Thread::Callable {
    int (*function)(void*) = nullptr;  // set: exit code = function(argument)
    void* argument = nullptr;
    std::function<void()> object;  // otherwise: object(), exit code 0

    DWORD Run() const
    {
        if (function != nullptr) {
            return static_cast<DWORD>(function(argument));
        }
        object();
        return 0;
    }
};

// On the starter's stack for the duration of Start.
struct Thread::StartRecord {
    Thread* thread;
    Signal started;
    int startPriority;
    int requestedPriority;
    Callable body;
};

// On the new thread's stack for its whole life. The thread records its end into the
// Ostrel::Thread only while linked.
struct Thread::LinkRecord {
    SpinLock lock;
    Thread* thread;
};

Thread::~Thread()
{
    // An exception leaving a destructor would terminate the process. The wait itself is needed
    // because Entry writes into this object until it unlinks.
    try {
        Join(INFINITE, nullptr);
    } catch (...) {
    }
    m_stored = Exception();
    // Join has normally closed the handle already; this covers a wait that failed.
    CloseOwnedHandle(m_handle);
}

void Thread::Start(std::function<void()> body, const Options& options)
{
    Callable callable;
    callable.object = std::move(body);
    Launch(callable, options);
}

void Thread::Start(int (*body)(void*), void* argument, const Options& options)
{
    Callable callable;
    callable.function = body;
    callable.argument = argument;
    Launch(callable, options);
}

void Thread::StartWith(int (*body)(void*), void* argument, const std::uint32_t& stackSize, const int& priority)
{
    Start(body, argument, Options{priority, stackSize});
}

void Thread::Launch(const Callable& body, const Options& options)
{
    Join();

    StartRecord start{this, Signal(), 0, options.priority, body};
    const int current = GetThreadPriority(GetCurrentThread());
    // A starter at priority 2 asking for 0 starts the thread at 2, and Entry lowers it to 0 after
    // the signal. Starting at 0 could leave the waiting starter held up by threads of priority 1.
    start.startPriority = options.priority >= current ? options.priority : current;
    m_exitCode = 0;

    // Created suspended so that the start priority is in force before Entry runs.
    HANDLE handle = CreateThread(nullptr, options.stackSize, Entry, &start, CREATE_SUSPENDED, nullptr);
    if (handle == nullptr) {
        ThrowFormat("CreateThread() failed - %s", LastErrorText().c_str());
    }
    if (start.startPriority != THREAD_PRIORITY_NORMAL && !SetThreadPriority(handle, start.startPriority)) {
        // Taken before CloseHandle, which could replace the last error.
        const std::string text = LastErrorText();
        CloseHandle(handle);  // the thread never runs
        ThrowFormat("SetThreadPriority() failed - %s", text.c_str());
    }
    ResumeThread(handle);
    m_handle = handle;
    // Entry reads the start record from this stack frame, so Launch must not return before the
    // signal.
    start.started.Wait();
}

DWORD Thread::Entry(LPVOID parameter)
{
    StartRecord& start = *static_cast<StartRecord*>(parameter);
    LinkRecord link{{}, start.thread};
    start.thread->m_link = &link;
    const int startPriority = start.startPriority;
    const int requestedPriority = start.requestedPriority;

    // Once the start signal is set the start record may vanish.
    bool started = false;
    const auto signalStart = [&] {
        started = true;
        if (!SetEvent(start.started.GetHandle())) {
            // The starter would wait for ever.
            FatalErrorFormat("SetEvent() failed - %s", LastErrorText().c_str());
        }
    };

    // The optional lets the copy happen inside the try yet outlive it; what the body captured is
    // destroyed as Entry returns, before a join's wait can end.
    std::optional<Callable> body;
    DWORD exitCode = 0;
    try {
        // Copying can throw, for example when std::function allocates. The handlers below then
        // record that as the thread's end, and the signal follows after them.
        body.emplace(start.body);
        signalStart();
        if (startPriority != requestedPriority) {
            SetThreadPriority(GetCurrentThread(), requestedPriority);
        }
        exitCode = body->Run();
    } catch (const xCancelThread& cancel) {
        // No end is recorded here, so the kind stays kEndNone and the join returns normally with
        // this code.
        exitCode = static_cast<DWORD>(cancel.exitCode);
    } catch (Exception& exception) {
        exitCode = 1;
        RecordEnd(link, kEndEngine, exception.what());
    } catch (const std::exception& exception) {
        exitCode = 1;
        RecordEnd(link, kEndStandard, exception.what());
    } catch (...) {
        exitCode = 1;
        RecordEnd(link, kEndUnknown, nullptr);
    }
    // Only when copying the body threw.
    if (!started) {
        signalStart();
    }
    // The link record is on this stack, so m_link must be cleared before the frame goes away.
    Unlink(link);
    return exitCode;
}

void Thread::RecordEnd(LinkRecord& link, EndKind kind, const char* message)
{
    SpinLock::Guard guard(link.lock);
    if (link.thread == nullptr) {
        return;
    }
    try {
        link.thread->m_stored = message != nullptr ? Exception(message) : Exception();
        // Set last, so a kind is never stored without its message. If storing the message throws,
        // the join reports only exit code 1.
        link.thread->m_endKind = kind;
    } catch (...) {
    }
}

void Thread::Unlink(LinkRecord& link)
{
    for (;;) {
        SpinLock::Guard guard(link.lock);
        if (link.thread == nullptr) {
            return;
        }
        Thread& thread = *link.thread;
        // The second lock is only tried while the first is held. On failure the first is released
        // before yielding, because waiting with it held could deadlock with code that takes the
        // two in the opposite order.
        if (InterlockedExchange(&thread.m_linkLock.word, 1) == 0) {
            thread.m_link = nullptr;
            InterlockedExchange(&thread.m_linkLock.word, 0);
            link.thread = nullptr;
            return;
        }
        guard.Unlock();
        Sleep(0);
    }
}

bool Thread::Join(DWORD timeoutMilliseconds, std::uint32_t* exitCode)
{
    if (m_handle == nullptr) {
        return true;
    }
    switch (WaitForSingleObject(m_handle, timeoutMilliseconds)) {
    case WAIT_OBJECT_0:
        break;
    case WAIT_TIMEOUT:
        // Nothing has changed at this point, so the join can be repeated.
        return false;
    case WAIT_FAILED:
        ThrowFormat("WaitForSingleObject() failed - %s", LastErrorText().c_str());
    default:
        Throw("WaitForSingleObject() failed unexpectedly");
    }
    // Read while the handle is still open and before any rethrow, so the caller gets the code even
    // when this join throws.
    if (exitCode != nullptr) {
        DWORD code = 0;
        if (!GetExitCodeThread(m_handle, &code)) {
            ThrowFormat("GetExitCodeThread() failed - %s", LastErrorText().c_str());
        }
        *exitCode = code;
    }
    CloseOwnedHandle(m_handle);

    // The thread has ended, so these fields need no lock. They are cleared before the throw, which
    // makes a second join return true and lets the object start another thread.
    const EndKind kind = m_endKind;
    m_endKind = kEndNone;
    const Exception stored = std::exchange(m_stored, Exception());
    switch (kind) {
    case kEndStandard:
        throw ThreadStandardException(stored.Message());
    case kEndEngine:
        throw stored;
    case kEndUnknown:
        Throw("An unknown exception was thrown by a thread");
    case kEndNone:
        break;
    }
    return true;
}

DWORD Thread::GetThreadId() const
{
    // The global qualifier selects the Win32 function, which the member of the same name hides.
    return m_handle != nullptr ? ::GetThreadId(m_handle) : 0;
}

void SetThreadName(const std::string& name)
{
    // Follows the debugger convention for naming threads, with the name pointer and thread id as
    // second and third values. The text is passed by address, not copied here.
    const ULONG_PTR information[4] = {0x1000, reinterpret_cast<ULONG_PTR>(name.c_str()), GetCurrentThreadId(), 0};
    RaiseException(MS_VC_EXCEPTION, 0, 4, information);
}

}  // namespace Ostrel
