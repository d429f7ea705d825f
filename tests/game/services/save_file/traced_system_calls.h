#pragma once
// Work run in a child process that is traced system call by system call: killed with SIGKILL as
// it enters one of them, before the kernel carries it out (a crash at a chosen instant), or
// watched for the order of its calls.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace savefiletest {

// The child cannot be traced here: ptrace is refused (Yama's ptrace_scope, a seccomp profile, or
// the test itself running under a tracer). The text says why.
struct tracing_refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Both run `work` in a child process, throw tracing_refused when the child cannot be traced and
// std::runtime_error when tracing fails later; the child never outlives the call.

// Kills the child as it enters its system call number `call` (0 for the first) counted from the
// start of `work`. True when the child was killed there, false when `work` returned having made
// fewer calls.
bool KillAtSystemCall(const std::function<void()>& work, int call);

// The renames and syncs of files that `work` makes, in order: "rename to <new path as given>" and
// "fsync <the file's full path>".
std::vector<std::string> RenamesAndSyncs(const std::function<void()>& work);

}  // namespace savefiletest
