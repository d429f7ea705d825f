#include "support/run_program.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace testsupport {

ProgramResult RunProgram(const std::string& commandLine)
{
    FILE* pipe = ::popen((commandLine + " 2>&1").c_str(), "r");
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
    return result;
}

}  // namespace testsupport
