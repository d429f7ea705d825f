// The kill-at-a-system-call helper where the system refuses to let it trace: it must say so, not
// wait for a child that will never stop.

#include "traced_system_calls.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Every ptrace call of this process and its children fails with EPERM, as under a seccomp
// profile that forbids it; false when the filter cannot be installed here.
bool refuse_ptrace()
{
    sock_filter rules[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_ptrace, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program = {static_cast<unsigned short>(std::size(rules)), rules};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

enum outcome { refused = 10, traced, other_error, no_filter };

TEST(KillAtSystemCall, SaysSoWhereTracingIsRefused)
{
    const pid_t tester = ::fork();
    ASSERT_GE(tester, 0);
    if (tester == 0) {
        // In a group of its own, so that a child left stopped is hung up on when the tester ends.
        ::setpgid(0, 0);
        if (!refuse_ptrace())
            ::_exit(no_filter);
        // A wait that never ends ends here instead.
        ::alarm(20);
        try {
            savefiletest::KillAtSystemCall([] {}, 0);
            ::_exit(traced);
        } catch (const savefiletest::tracing_refused&) {
            ::_exit(refused);
        } catch (...) {
            ::_exit(other_error);
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(tester, &status, 0), tester);
    if (WIFEXITED(status) && WEXITSTATUS(status) == no_filter)
        GTEST_SKIP() << "a seccomp filter cannot be installed here";
    ASSERT_FALSE(WIFSIGNALED(status)) << "the helper waited for an untraced child until signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), refused);
}

}  // namespace
