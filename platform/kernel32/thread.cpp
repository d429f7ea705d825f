/*
 * Runs Win32-style threads on detached pthreads, each represented by a reference-counted waitable
 * object. CreateThread makes the object and gives the new thread a reference of its own;
 * ThreadMain puts it in t_current, waits until the suspend count is 0, runs the start routine and
 * stores its result. The exit code is published later, from t_current's destructor. A thread
 * started in another way gets its object when it first asks for one. The suspend count, end flag
 * and exit code are guarded by the wait-state lock; the priority is a separate atomic.
 */
#include "kernel32/thread.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

#include "kernel32/error.h"
#include "kernel32/wait.h"

namespace {

// Thread ids are made here rather than taken from the system so that a suspended thread has
// one before it has run; like Win32's they are non-zero multiples of 4.
std::atomic<DWORD> g_lastThreadId{0};

class ThreadObject final : public platform::WaitableObject {
public:
    // fetch_add returns the value before the addition, so the first object gets 0 + 4 = 4 and the
    // next gets 8.
    ThreadObject(LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD suspendCount)
        : m_id(g_lastThreadId.fetch_add(4, std::memory_order_relaxed) + 4),
          m_start(start),
          m_parameter(parameter),
          m_suspendCount(suspendCount)
    {
    }

    DWORD Id() const { return m_id; }
    int Priority() const { return m_priority.load(std::memory_order_relaxed); }
    void SetPriority(int priority) { m_priority.store(priority, std::memory_order_relaxed); }

    bool IsSignalled() const override { return m_ended; }

    DWORD Resume()
    {
        std::unique_lock lock = platform::LockWaitState();
        const DWORD previous = m_suspendCount;
        // A count already at 0 stays there instead of wrapping round. Only the step from 1 to 0
        // notifies, and one notification is enough because only the object's own thread waits on
        // m_resumed.
        if (m_suspendCount > 0 && --m_suspendCount == 0) {
            m_resumed.notify_one();
        }
        return previous;
    }

    DWORD ExitCode()
    {
        std::unique_lock lock = platform::LockWaitState();
        return m_ended ? m_exitCode : STILL_ACTIVE;
    }

    // On the new thread.
    DWORD Run()
    {
        {
            std::unique_lock lock = platform::LockWaitState();
            // The predicate is tested before the first wait, so a resume that came before the
            // thread got here is not missed. The lock is dropped before the start routine runs.
            m_resumed.wait(lock, [this] { return m_suspendCount == 0; });
        }
        return m_start(m_parameter);
    }

    // The exit code and the end flag change under one lock, so whoever sees the thread as ended
    // also reads its final exit code.
    void End(DWORD exitCode)
    {
        std::unique_lock lock = platform::LockWaitState();
        m_exitCode = exitCode;
        m_ended = true;
        WakeWaiters();
    }

private:
    const DWORD m_id;
    std::atomic<int> m_priority{THREAD_PRIORITY_NORMAL};
    const LPTHREAD_START_ROUTINE m_start;
    const LPVOID m_parameter;
    // Under the wait-state lock.
    DWORD m_suspendCount;
    bool m_ended = false;
    DWORD m_exitCode = STILL_ACTIVE;
    std::condition_variable m_resumed;
};

// The calling thread's object. For a thread started by CreateThread this is the first
// thread_local the thread touches, so it is destroyed after all others: the thread's handle is
// signalled only once nothing of the thread runs any more.
struct CurrentThread {
    platform::ObjectRef<ThreadObject> object;
    bool started = false;
    DWORD exitCode = 0;

    ~CurrentThread()
    {
        if (started) {
            object->End(exitCode);
        }
    }
};

thread_local CurrentThread t_current;

// The object made here has no start routine, as Run is not called for a thread that is already
// running.
ThreadObject& Current()
{
    if (!t_current.object) {
        t_current.object = platform::ObjectRef<ThreadObject>::Adopt(new ThreadObject(nullptr, nullptr, 0));
    }
    return *t_current.object;
}

// Takes over the reference that CreateThread added. Filling t_current before Run is what makes it
// the first thread_local touched; the result is only stored here, and the destructor passes it to
// End.
void* ThreadMain(void* parameter)
{
    auto* object = static_cast<ThreadObject*>(parameter);
    t_current.object = platform::ObjectRef<ThreadObject>::Adopt(object);
    t_current.started = true;
    t_current.exitCode = object->Run();
    return nullptr;
}

bool IsKnownPriority(int priority)
{
    switch (priority) {
    case THREAD_PRIORITY_IDLE:
    case THREAD_PRIORITY_LOWEST:
    case THREAD_PRIORITY_BELOW_NORMAL:
    case THREAD_PRIORITY_NORMAL:
    case THREAD_PRIORITY_ABOVE_NORMAL:
    case THREAD_PRIORITY_HIGHEST:
    case THREAD_PRIORITY_TIME_CRITICAL:
        return true;
    default:
        return false;
    }
}

// Raises the request to the minimum, then rounds it up to whole pages. With 4096-byte pages,
// 300000 becomes 74 pages, or 303104 bytes.
SIZE_T StackSizeFor(SIZE_T requested)
{
    const auto page = static_cast<SIZE_T>(::sysconf(_SC_PAGESIZE));
    const SIZE_T size = std::max(requested, kMinimumThreadStackSize);
    return (size + page - 1) / page * page;
}

void SetCallingThreadName(const char* name)
{
    // Linux keeps 15 bytes; a cut inside a UTF-8 sequence would leave a broken character.
    std::size_t length = std::strlen(name);
    if (length > 15) {
        length = 15;
        // name[length] is the first byte to be dropped. If it continues a character, the cut moves
        // back to that character's lead byte: a two-byte character at bytes 14 and 15 leaves 14
        // bytes.
        while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) {
            --length;
        }
    }
    char shortName[16] = {};
    std::memcpy(shortName, name, length);
    pthread_setname_np(pthread_self(), shortName);
}

}  // namespace

HANDLE CreateThread(SECURITY_ATTRIBUTES*, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                    DWORD* threadId)
{
    if (start == nullptr || (flags & ~(CREATE_SUSPENDED | STACK_SIZE_PARAM_IS_A_RESERVATION)) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A suspended thread is still created as a pthread; it starts with a count of 1 and blocks in
    // Run until ResumeThread.
    auto* object = new ThreadObject(start, parameter, (flags & CREATE_SUSPENDED) != 0 ? 1 : 0);

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // Nothing joins these threads. Their end is reported through the object, so the system can
    // reclaim the pthread by itself.
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    int result = 0;
    if (stackSize != 0) {
        result = pthread_attr_setstacksize(&attributes, StackSizeFor(stackSize));
    }
    if (result == 0) {
        // Taken before pthread_create because the new thread may run and even end before that call
        // returns.
        object->AddRef();  // the thread's own reference
        pthread_t thread;
        result = pthread_create(&thread, &attributes, ThreadMain, object);
        if (result != 0) {
            // The thread never started, so nobody else will drop its reference. The creator's own
            // is released further down.
            object->Release();
        }
    }
    pthread_attr_destroy(&attributes);
    if (result != 0) {
        object->Release();
        SetLastError(platform::Win32ErrorFromErrno(result));
        return nullptr;
    }
    // The creator's reference is still held, so the id can be read even if the thread has already
    // ended.
    if (threadId != nullptr) {
        *threadId = object->Id();
    }
    return platform::MakeHandle(object);
}

DWORD ResumeThread(HANDLE thread)
{
    const auto object = platform::ReferenceHandleAs<ThreadObject>(thread);
    return object ? object->Resume() : static_cast<DWORD>(-1);
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode)
{
    if (exitCode == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto object = platform::ReferenceHandleAs<ThreadObject>(thread);
    if (!object) {
        return FALSE;
    }
    *exitCode = object->ExitCode();
    // A thread that itself returned 259 reads the same as a running one; waiting on the handle
    // tells them apart.
    return TRUE;
}

HANDLE GetCurrentThread()
{
    return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2));
}

DWORD GetCurrentThreadId()
{
    return Current().Id();
}

DWORD GetThreadId(HANDLE thread)
{
    const auto object = platform::ReferenceHandleAs<ThreadObject>(thread);
    return object ? object->Id() : 0;
}

BOOL SetThreadPriority(HANDLE thread, int priority)
{
    const auto object = platform::ReferenceHandleAs<ThreadObject>(thread);
    if (!object) {
        return FALSE;
    }
    if (!IsKnownPriority(priority)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    object->SetPriority(priority);
    return TRUE;
}

int GetThreadPriority(HANDLE thread)
{
    const auto object = platform::ReferenceHandleAs<ThreadObject>(thread);
    return object ? object->Priority() : THREAD_PRIORITY_ERROR_RETURN;
}

void RaiseException(DWORD code, DWORD, DWORD argumentCount, const ULONG_PTR* arguments)
{
    if (code != MS_VC_EXCEPTION) {
        std::fprintf(stderr, "Unhandled exception 0x%08X\n", static_cast<unsigned>(code));
        std::abort();
    }
    if (argumentCount < 4 || arguments == nullptr || arguments[0] != 0x1000 || arguments[1] == 0) {
        return;
    }
    // Cutting the word to 32 bits lets -1 match whether it was passed as a 32-bit or a 64-bit
    // value.
    const auto id = static_cast<DWORD>(arguments[2]);
    if (id == static_cast<DWORD>(-1) || id == GetCurrentThreadId()) {
        SetCallingThreadName(reinterpret_cast<const char*>(arguments[1]));
    }
}

namespace platform {

ObjectRef<KernelObject> CurrentThreadObject()
{
    ThreadObject& object = Current();
    // The added reference belongs to the caller; t_current keeps its own.
    object.AddRef();
    return ObjectRef<KernelObject>::Adopt(&object);
}

}  // namespace platform
