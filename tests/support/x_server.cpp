#include "support/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/program.h"

extern char** environ;

namespace testsupport {

namespace {

// Only so that a server that never comes up fails its test rather than hanging it.
constexpr int kStartLimitMs = 60'000;

// The display number the server writes once it listens, or "" when it does not by the limit.
std::string ReadDisplayNumber(int from)
{
    std::string number;
    for (char c = 0; c != '\n';) {
        pollfd ready = {from, POLLIN, 0};
        if (::poll(&ready, 1, kStartLimitMs) != 1 || ::read(from, &c, 1) != 1)
            return "";
        if (c != '\n')
            number += c;
    }
    return number;
}

}  // namespace

XServer::XServer()
{
    int told[2];
    if (::pipe2(told, O_CLOEXEC) != 0)
        return;
    // Kept open across the start so that the server can write its display number there.
    const int written = ::fcntl(told[1], F_DUPFD, 3);
    ::close(told[1]);
    const std::string fd = std::to_string(written);
    // -noreset: a server that resets when its last client leaves refuses connections meanwhile.
    std::vector<std::string> argv = {"Xvfb",     "-displayfd", fd,  "-nolisten",  "tcp",
                                     "-noreset", "-screen",    "0", "1024x768x24"};
    const std::vector<char*> pointers = PointersTo(argv);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, pointers.data(), environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(written);
    const std::string number = m_pid > 0 ? ReadDisplayNumber(told[0]) : "";
    ::close(told[0]);
    if (number.empty()) {
        End(SIGKILL);
        return;
    }
    m_name = ":" + number;
}

XServer::~XServer()
{
    End(SIGKILL);
}

void XServer::End(int signal)
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, signal);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

std::string XServer::Naming(std::string text) const
{
    const std::string placeholder = "{display}";
    for (std::size_t at; (at = text.find(placeholder)) != std::string::npos;)
        text.replace(at, placeholder.size(), m_name);
    return text;
}

void XServer::Stop()
{
    if (m_pid > 0)
        ::kill(m_pid, SIGSTOP);
}

}  // namespace testsupport
