#include "support/run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "support/program.h"
#include "support/stack_names.h"

extern char** environ;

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
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0)
        return {-1, "cannot start: " + commandLine};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    std::string shell = "/bin/sh", option = "-c", command = with_crash_report(commandLine);
    char* const argv[] = {shell.data(), option.data(), command.data(), nullptr};
    const pid_t pid = Spawn(shell, argv, environ, actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    if (pid < 0) {
        ::close(output[0]);
        return {-1, "cannot start: " + commandLine};
    }
    ProgramResult result{-1, {}};
    std::array<char, 4096> buffer;
    for (ssize_t got; (got = ::read(output[0], buffer.data(), buffer.size())) != 0;) {
        if (got > 0)
            result.output.append(buffer.data(), static_cast<std::size_t>(got));
        else if (errno != EINTR)
            break;
    }
    ::close(output[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.status = 128 + WTERMSIG(status);
    if (result.status >= 128)
        result.output = WithFunctionNames(result.output);
    return result;
}

}  // namespace testsupport
