#include "support/run_program.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

#include "support/stack_names.h"

namespace testsupport {

namespace {

// Without a sanitizer, whose own report names the signal and the stack, the programs get the
// crash report (tests/support/crash_report).
std::string with_crash_report(const std::string& commandLine)
{
#ifdef OSTREL_CRASH_REPORT
    return "export LD_PRELOAD=\"${LD_PRELOAD:+$LD_PRELOAD }" OSTREL_CRASH_REPORT "\"; " + commandLine;
#else
    return commandLine;
#endif
}

}  // namespace

ProgramResult RunProgram(const std::string& commandLine)
{
    FILE* pipe = ::popen((with_crash_report(commandLine) + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return {-1, "cannot start: " + commandLine};
    ProgramResult result{-1, {}};
    std::array<char, 4096> buffer;
    std::size_t got;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.output.append(buffer.data(), got);
    const int status = ::pclose(pipe);
    if (WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.status = 128 + WTERMSIG(status);
    if (result.status >= 128)
        result.output = WithFunctionNames(result.output);
    return result;
}

}  // namespace testsupport
