#pragma once
// A crash at a chosen instant: the work runs in a child process that is traced system call by
// system call and killed with SIGKILL as it enters one of them, before the kernel carries it out.

#include <functional>
#include <stdexcept>

namespace savefiletest {

// The child cannot be traced here: ptrace is refused (Yama's ptrace_scope, a seccomp profile, or
// the test itself running under a tracer). The text says why.
struct tracing_refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Runs `work` in a child process and kills the child as it enters its system call number `call`
// (0 for the first) counted from the start of `work`. True when the child was killed there, false
// when `work` returned having made fewer calls. Throws tracing_refused when the child cannot be
// traced, and std::runtime_error when tracing fails later; the child never outlives the call.
bool KillAtSystemCall(const std::function<void()>& work, int call);

}  // namespace savefiletest
