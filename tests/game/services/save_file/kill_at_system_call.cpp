#include "kill_at_system_call.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <sys/ptrace.h>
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

    pid_t pid() const { return m_pid; }
    void reaped() { m_pid = -1; }

private:
    pid_t m_pid;
};

}  // namespace

bool KillAtSystemCall(const std::function<void()>& work, int call)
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
    int entered = 0;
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
        if (info.op != PTRACE_SYSCALL_INFO_ENTRY)
            continue;
        if (entered++ == call)
            return true;  // the child is killed on the way out
    }
}

}  // namespace savefiletest
