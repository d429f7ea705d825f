#pragma once
// A crash at a chosen instant: the work runs in a child process that is traced system call by
// system call and killed with SIGKILL as it enters one of them, before the kernel carries it out.

#include <functional>

namespace savefiletest {

// Runs `work` in a child process and kills the child as it enters its system call number `call`
// (0 for the first) counted from the start of `work`. True when the child was killed there, false
// when `work` returned having made fewer calls.
bool KillAtSystemCall(const std::function<void()>& work, int call);

}  // namespace savefiletest
