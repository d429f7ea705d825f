#pragma once
// Engine threads. A thread starts at the higher of its starter's and its requested priority,
// signals its starter once it owns its copy of the body, then drops to the requested priority.
// How it ended is kept in its Ostrel::Thread and rethrown, once, by the join that sees the end:
// an engine exception as Ostrel::Exception, a standard exception as a std::exception with the
// same what() text, anything else as "An unknown exception was thrown by a thread". Ending with
// Ostrel::xCancelThread is a normal end whose exit code is the exception's.

#include <cstdint>
#include <functional>
#include <string>

#include "Ostrel/core/SpinLock.h"
#include "Win/Os/Exception.h"
#include "kernel32/thread.h"
#include "wintypes/wintypes.h"

namespace Ostrel {

struct ThreadOptions {
    int priority = THREAD_PRIORITY_NORMAL;
    // 0: the default stack.
    std::uint32_t stackSize = 0;
};

class Thread {
public:
    using Options = ThreadOptions;

    Thread() = default;
    // Joins without time-out, swallowing what the join throws. A thread must not destroy its
    // own Ostrel::Thread.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Every Start first joins the previous thread without time-out, so an exception that
    // thread ended with comes out of Start (and nothing new is started).
    // Exit code 0; an empty function ends the thread with std::bad_function_call.
    void Start(std::function<void()> body, const Options& options = {});
    // The body's result is the exit code.
    void Start(int (*body)(void*), void* argument, const Options& options = {});
    void StartWith(int (*body)(void*), void* argument, const std::uint32_t& stackSize, const int& priority);

    // False on time-out; true when there is no thread or it has ended, after storing its exit
    // code (when asked) and rethrowing how it ended.
    bool Join(DWORD timeoutMilliseconds, std::uint32_t* exitCode);
    bool Join() { return Join(INFINITE, &m_exitCode); }
    bool TryJoin() { return Join(0, &m_exitCode); }

    // The exit code the last Join() or TryJoin() that saw an end stored.
    std::uint32_t ExitCode() const { return m_exitCode; }
    // 0 when there is no thread.
    DWORD GetThreadId() const;

private:
    struct Callable;
    struct StartRecord;
    struct LinkRecord;

    enum EndKind { kEndNone = 0, kEndStandard = 1, kEndEngine = 2, kEndUnknown = 3 };

    static DWORD Entry(LPVOID parameter);
    static void RecordEnd(LinkRecord& link, EndKind kind, const char* message);
    static void Unlink(LinkRecord& link);
    void Launch(const Callable& body, const Options& options);

    HANDLE m_handle = nullptr;
    EndKind m_endKind = kEndNone;
    // The message of the exception the thread ended with (kinds 1 and 2).
    Exception m_stored;
    std::uint32_t m_exitCode = 0;
    SpinLock m_linkLock;
    LinkRecord* m_link = nullptr;
};

// Names the calling thread for a debugger (and the system); every engine thread calls it first.
void SetThreadName(const std::string& name);

}  // namespace Ostrel
