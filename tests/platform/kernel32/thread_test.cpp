/*
 * Checks Win32 threads built on pthreads: creation, suspended start, exit codes, ids, priorities,
 * stack size, handle lifetime and naming. Spawn starts a local callable on a new thread, and
 * JoinAndClose waits for it, collects its exit code and closes the handle. Tests that need to look
 * at a thread before it runs create it suspended and resume it later. The callables refer to
 * locals of the test, so a test must not return while its thread still uses them.
 */
#include <atomic>
#include <cstring>
#include <pthread.h>
#include <string>

#include <gtest/gtest.h>

#include "kernel32/error.h"
#include "kernel32/sync.h"
#include "kernel32/thread.h"
#include "kernel32/wait.h"

namespace {

// Runs the callable (returning DWORD) on a new thread made by CreateThread.
template <class F>
HANDLE Spawn(F& body, DWORD flags = 0, SIZE_T stackSize = 0, DWORD* id = nullptr)
{
    // The thread gets only the address of the callable, which must therefore outlive it. The
    // lambda captures nothing, so it converts to the plain function pointer that CreateThread
    // takes.
    return CreateThread(
        nullptr, stackSize, [](LPVOID p) -> DWORD { return (*static_cast<F*>(p))(); }, &body, flags, id);
}

// The exit code is read after the wait, since before the end it would be STILL_ACTIVE, and before
// the handle is closed.
DWORD JoinAndClose(HANDLE thread)
{
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_TRUE(CloseHandle(thread));
    return code;
}

TEST(Thread, SuspendedThreadRunsOnlyAfterResumeAndReportsItsExitCode)
{
    std::atomic<bool> ran{false};
    auto body = [&] {
        ran = true;
        return DWORD{42};
    };
    HANDLE thread = Spawn(body, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);

    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
    EXPECT_FALSE(ran);

    // The result is the suspend count before the call: 1 for a thread created suspended, and 0
    // below, once it has ended.
    EXPECT_EQ(ResumeThread(thread), 1u);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(ran);
    EXPECT_EQ(ResumeThread(thread), 0u);
    // The handle stays signalled.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
    EXPECT_EQ(JoinAndClose(thread), 42u);
}

TEST(Thread, IdsAgreeInsideAndOutside)
{
    std::atomic<DWORD> inside{0};
    auto body = [&] {
        inside = GetCurrentThreadId();
        return DWORD{0};
    };
    DWORD reported = 0;
    // Suspended, so that the id can be compared from outside before the thread has run.
    HANDLE thread = Spawn(body, CREATE_SUSPENDED, 0, &reported);
    EXPECT_NE(reported, 0u);
    EXPECT_NE(reported, GetCurrentThreadId());
    EXPECT_EQ(GetThreadId(thread), reported);
    ResumeThread(thread);
    JoinAndClose(thread);
    // Read after the join, when the thread has certainly stored its id.
    EXPECT_EQ(inside, reported);
}

TEST(Thread, PriorityIsStoredPerThreadAndReadBack)
{
    // Starts as the error value, which a successful query does not return.
    std::atomic<int> seenInside{THREAD_PRIORITY_ERROR_RETURN};
    auto body = [&] {
        seenInside = GetThreadPriority(GetCurrentThread());
        return DWORD{0};
    };
    // The thread stays suspended while its priority is changed, so what it sees once it runs is
    // the last value set, THREAD_PRIORITY_TIME_CRITICAL.
    HANDLE thread = Spawn(body, CREATE_SUSPENDED);
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_NORMAL);
    for (int priority :
         {THREAD_PRIORITY_IDLE, THREAD_PRIORITY_LOWEST, THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_NORMAL,
          THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST, THREAD_PRIORITY_TIME_CRITICAL}) {
        EXPECT_TRUE(SetThreadPriority(thread, priority)) << priority;
        EXPECT_EQ(GetThreadPriority(thread), priority);
    }
    // Values between or beyond the named levels are refused, and the priority set last stays in
    // force.
    for (int bad : {3, 14, 16, -3, -16}) {
        SetLastError(0);
        EXPECT_FALSE(SetThreadPriority(thread, bad)) << bad;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_TIME_CRITICAL);
    }
    ResumeThread(thread);
    JoinAndClose(thread);
    EXPECT_EQ(seenInside, THREAD_PRIORITY_TIME_CRITICAL);

    // The calling thread's own priority, through its pseudo-handle.
    const int before = GetThreadPriority(GetCurrentThread());
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST));
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_HIGHEST);
    // Restored because later tests may run on this same thread.
    SetThreadPriority(GetCurrentThread(), before);
}

TEST(Thread, SmallStacksAreRaisedToTheMinimum)
{
    // The thread reports the stack it really has, which must be no smaller than the request or the
    // platform's minimum, whichever is greater.
    for (SIZE_T requested : {SIZE_T{32 * 1024}, SIZE_T{300 * 1024}}) {
        std::atomic<size_t> stackSize{0};
        auto body = [&] {
            pthread_attr_t attributes;
            pthread_getattr_np(pthread_self(), &attributes);
            size_t size = 0;
            pthread_attr_getstacksize(&attributes, &size);
            pthread_attr_destroy(&attributes);
            stackSize = size;
            return DWORD{0};
        };
        JoinAndClose(Spawn(body, 0, requested));
        EXPECT_GE(stackSize, std::max(requested, kMinimumThreadStackSize)) << requested;
    }
}

TEST(Thread, HandleIsSignalledOnlyAfterTheThreadsThreadLocalsAreGone)
{
    // Static, so that the destructor of the local class can reach it without a capture.
    static std::atomic<bool> destroyed{false};
    struct Witness {
        ~Witness() { destroyed = true; }
    };
    auto body = [] {
        // Constructed when the thread passes this line and destroyed as the thread exits, after
        // the body has returned.
        thread_local Witness witness;
        (void)&witness;
        return DWORD{0};
    };
    destroyed = false;
    JoinAndClose(Spawn(body));
    // Without a wait for the destructors, the join could return while the flag is still false.
    EXPECT_TRUE(destroyed);
}

TEST(Thread, ClosingTheHandleLeavesTheThreadRunning)
{
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    auto body = [&] {
        WaitForSingleObject(go, INFINITE);
        SetEvent(done);
        return DWORD{0};
    };
    // The handle is closed while the thread is held at the first event, so the second event can
    // only be set if the thread lives on without it.
    EXPECT_TRUE(CloseHandle(Spawn(body)));
    SetEvent(go);
    // With no thread handle left to join, this wait is what keeps the locals alive until the
    // thread has used them.
    EXPECT_EQ(WaitForSingleObject(done, INFINITE), WAIT_OBJECT_0);
    CloseHandle(go);
    CloseHandle(done);
}

TEST(Thread, BadArgumentsFail)
{
    SetLastError(0);
    EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    auto body = [] { return DWORD{0}; };
    SetLastError(0);
    // An unknown creation flag is refused, so the body does not run.
    EXPECT_EQ(Spawn(body, 0x8), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(Thread, CallsOnHandlesThatNameNoThreadFailWithInvalidHandle)
{
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const HANDLE bogus = reinterpret_cast<HANDLE>(UINT_PTR{0x7FFFFFF0});
    // A value that was not handed out, a live handle of another kind, and null must all fail
    // alike.
    for (HANDLE handle : {bogus, event, static_cast<HANDLE>(nullptr)}) {
        DWORD code = 0;
        // Cleared before each call, so that every function has to set the error itself.
        SetLastError(0);
        EXPECT_EQ(ResumeThread(handle), static_cast<DWORD>(-1));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        SetLastError(0);
        EXPECT_FALSE(GetExitCodeThread(handle, &code));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        SetLastError(0);
        EXPECT_EQ(GetThreadId(handle), 0u);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        SetLastError(0);
        EXPECT_FALSE(SetThreadPriority(handle, THREAD_PRIORITY_NORMAL));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        SetLastError(0);
        EXPECT_EQ(GetThreadPriority(handle), THREAD_PRIORITY_ERROR_RETURN);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
    SetLastError(0);
    EXPECT_FALSE(CloseHandle(bogus));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_TRUE(CloseHandle(event));
    SetLastError(0);
    // Closing a handle a second time fails, as its value no longer names anything.
    EXPECT_FALSE(CloseHandle(event));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // Closing the pseudo-handle succeeds, and the thread running the test simply goes on.
    EXPECT_TRUE(CloseHandle(GetCurrentThread()));
}

// Raises the naming exception on a new thread and returns the name that thread has afterwards. A
// thread id of 0 is replaced by the new thread's own, which is known only once it runs.
std::string NameSetBy(const char* name, DWORD threadId)
{
    // Linux thread names have at most 15 bytes and a terminator.
    char result[16] = {};
    auto body = [&] {
        const DWORD id = threadId == 0 ? GetCurrentThreadId() : threadId;
        // The four values are the type, the name, the id of the thread to name and the flags.
        const ULONG_PTR info[4] = {0x1000, reinterpret_cast<ULONG_PTR>(name), id, 0};
        // The call returns like any other, so the thread goes on to read its name.
        RaiseException(MS_VC_EXCEPTION, 0, 4, info);
        pthread_getname_np(pthread_self(), result, sizeof result);
        return DWORD{0};
    };
    JoinAndClose(Spawn(body));
    return result;
}

TEST(Thread, TheNamingExceptionNamesTheCallingThread)
{
    struct Case {
        const char* name;
        DWORD threadId;  // 0: the thread's own id
        const char* expected;
    };
    // An id of -1 means the calling thread, like its own id. "Ostrel::Audio::LogicalDevice" is cut
    // to its first 15 bytes.
    const Case cases[] = {
        {"VolumeLoader", 0, "VolumeLoader"},
        {"XInput", static_cast<DWORD>(-1), "XInput"},
        {"Ostrel::Audio::LogicalDevice", 0, "Ostrel::Audio::"},
        // A two-byte character across the 15-byte limit is dropped whole.
        {"abcdefghijklmn\xC3\xA9xyz", 0, "abcdefghijklmn"},
        // Another thread's id (1 stands for the test's own thread): the new thread keeps the name
        // it inherited.
        {"Elsewhere", 1, nullptr},
    };
    for (const Case& c : cases) {
        const std::string name = NameSetBy(c.name, c.threadId == 1 ? GetCurrentThreadId() : c.threadId);
        if (c.expected != nullptr) {
            EXPECT_EQ(name, c.expected) << c.name;
        } else {
            // The inherited name depends on how the tests are run, so the check is only that the
            // new name was not taken.
            EXPECT_NE(name, c.name);
        }
    }
}

}  // namespace
