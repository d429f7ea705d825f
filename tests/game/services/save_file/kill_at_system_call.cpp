#include "kill_at_system_call.h"

#include <csignal>
#include <stdexcept>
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

}  // namespace

bool KillAtSystemCall(const std::function<void()>& work, int call)
{
    const pid_t child = ::fork();
    check(child >= 0, "fork");
    if (child == 0) {
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        ::raise(SIGSTOP);
        work();
        ::_exit(0);
    }
    int status = 0;
    check(::waitpid(child, &status, 0) == child && WIFSTOPPED(status), "the child did not stop");
    check(::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) == 0,
          "PTRACE_SETOPTIONS");
    int entered = 0;
    int signal = 0;
    for (;;) {
        check(::ptrace(PTRACE_SYSCALL, child, nullptr, signal) == 0, "PTRACE_SYSCALL");
        check(::waitpid(child, &status, 0) == child, "waitpid");
        if (WIFEXITED(status) || WIFSIGNALED(status))
            return false;
        signal = 0;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            signal = WSTOPSIG(status);  // the child's own signal, passed on
            continue;
        }
        __ptrace_syscall_info info{};
        check(::ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info) > 0, "PTRACE_GET_SYSCALL_INFO");
        if (info.op != PTRACE_SYSCALL_INFO_ENTRY)
            continue;
        if (entered++ == call) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return true;
        }
    }
}

}  // namespace savefiletest
