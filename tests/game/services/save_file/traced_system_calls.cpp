#include "traced_system_calls.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace savefiletest {

namespace {

void check(bool good, const char* what)
{
    if (!good)
        throw std::runtime_error(std::string("tracing the child: ") + what);
}

// Killed and reaped however the tracing ends, so that no stopped child is left behind.
class traced_child {
public:
    explicit traced_child(pid_t pid) : m_pid(pid) {}
    ~traced_child()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    traced_child(const traced_child&) = delete;
    traced_child& operator=(const traced_child&) = delete;

    void reaped() { m_pid = -1; }

private:
    pid_t m_pid;
};

// Calls `entering` as the child enters each system call of `work`, and kills it there when that
// returns true. True when the child was killed.
bool TraceSystemCalls(const std::function<void()>& work,
                      const std::function<bool(pid_t, const __ptrace_syscall_info&)>& entering)
{
    const pid_t pid = ::fork();
    check(pid >= 0, "fork");
    if (pid == 0) {
        // Untraced, the stop below would wait for a SIGCONT that never comes: the child ends
        // instead, its exit status the reason.
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            ::_exit(errno);
        ::raise(SIGSTOP);
        work();
        ::_exit(0);
    }
    traced_child child(pid);
    int status = 0;
    check(::waitpid(pid, &status, 0) == pid, "waitpid");
    if (WIFEXITED(status)) {
        child.reaped();
        throw tracing_refused(std::string("ptrace(PTRACE_TRACEME) is refused here: ") +
                              std::strerror(WEXITSTATUS(status)));
    }
    check(WIFSTOPPED(status), "the child did not stop");
    check(::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) == 0,
          "PTRACE_SETOPTIONS");
    int signal = 0;
    for (;;) {
        check(::ptrace(PTRACE_SYSCALL, pid, nullptr, signal) == 0, "PTRACE_SYSCALL");
        check(::waitpid(pid, &status, 0) == pid, "waitpid");
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            child.reaped();
            return false;
        }
        signal = 0;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            signal = WSTOPSIG(status);  // the child's own signal, passed on
            continue;
        }
        __ptrace_syscall_info info{};
        check(::ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) > 0, "PTRACE_GET_SYSCALL_INFO");
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY && entering(pid, info))
            return true;  // the child is killed on the way out
    }
}

// The text at `address` in the child's memory, up to its terminating zero.
std::string text_in_child(pid_t pid, std::uint64_t address)
{
    const int memory = ::open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
    check(memory >= 0, "opening the child's memory");
    char text[PATH_MAX];
    const ssize_t read = ::pread(memory, text, sizeof text, static_cast<off_t>(address));
    ::close(memory);
    check(read > 0, "reading the child's memory");
    return std::string(text, ::strnlen(text, static_cast<std::size_t>(read)));
}

std::string open_file_of_child(pid_t pid, std::uint64_t descriptor)
{
    char path[PATH_MAX];
    const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(descriptor);
    const ssize_t length = ::readlink(link.c_str(), path, sizeof path);
    check(length > 0, "reading the child's open file");
    return std::string(path, static_cast<std::size_t>(length));
}

}  // namespace

bool KillAtSystemCall(const std::function<void()>& work, int call)
{
    int entered = 0;
    return TraceSystemCalls(work, [&](pid_t, const __ptrace_syscall_info&) { return entered++ == call; });
}

std::vector<std::string> RenamesAndSyncs(const std::function<void()>& work)
{
    std::vector<std::string> calls;
    TraceSystemCalls(work, [&](pid_t pid, const __ptrace_syscall_info& info) {
        const auto& arguments = info.entry.args;
        switch (info.entry.nr) {
        case SYS_rename:
            calls.push_back("rename to " + text_in_child(pid, arguments[1]));
            break;
        case SYS_renameat:
        case SYS_renameat2:
            calls.push_back("rename to " + text_in_child(pid, arguments[3]));
            break;
        case SYS_fsync:
        case SYS_fdatasync:
            calls.push_back("fsync " + open_file_of_child(pid, arguments[0]));
            break;
        }
        return false;
    });
    return calls;
}

}  // namespace savefiletest
