#include "kernel32/process.h"

#include <cstdio>
#include <unistd.h>

#include <atomic>

namespace {

// -1 until the program calls exit().
std::atomic<int> g_exitStatus{-1};

}  // namespace

void ExitProcess(UINT exitCode)
{
    // Whatever reached stdio is kept; nothing else of the process is unwound.
    std::fflush(nullptr);
    _exit(static_cast<int>(exitCode));
}

namespace platform {

std::optional<int> ExitInProgress()
{
    const int status = g_exitStatus.load();
    return status < 0 ? std::nullopt : std::optional<int>(status);
}

}  // namespace platform

// The program's calls of exit() come here first: the library's link options wrap the symbol. Exit
// handlers run the last registered first, so what the program made after the platform started (its
// windows, torn down at exit) would go before any handler of the platform's; the exit is noted
// here, before any of them runs.
extern "C" [[noreturn]] void __real_exit(int status);
extern "C" [[noreturn]] void __wrap_exit(int status)
{
    g_exitStatus = status & 0xFF;
    __real_exit(status);
}
