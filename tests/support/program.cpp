#include "support/program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace testsupport {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(10);

}  // namespace

std::vector<char*> PointersTo(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

Program::Program(const std::string& path, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment, const std::filesystem::path& output, bool sessionOfItsOwn)
{
    std::vector<std::string> argv = {path};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // The entries given replace the test's own of the same name.
    std::vector<std::string> envp = environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string inherited = *entry;
        const std::string name = inherited.substr(0, inherited.find('=') + 1);
        const bool replaced = std::any_of(environment.begin(), environment.end(), [&](const std::string& given) {
            return given.compare(0, name.size(), name) == 0;
        });
        if (!replaced)
            envp.push_back(inherited);
    }
    std::vector<char*> argvPointers = PointersTo(argv);
    std::vector<char*> envpPointers = PointersTo(envp);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (sessionOfItsOwn) {
        // The session is made before the streams are opened: a terminal opened for reading then
        // becomes its controlling terminal, and the program's input as well, as a shell leaves it.
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, output.c_str(), O_RDWR, 0);
        posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    m_pid = Spawn(path, argvPointers.data(), envpPointers.data(), actions, sessionOfItsOwn ? POSIX_SPAWN_SETSID : 0);
    posix_spawn_file_actions_destroy(&actions);
}

Program::~Program()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

void Program::Signal(int number)
{
    if (m_pid > 0)
        ::kill(m_pid, number);
}

int Program::WaitForExit(std::chrono::seconds limit)
{
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    while (m_pid > 0) {
        int status = 0;
        const pid_t ended = ::waitpid(m_pid, &status, WNOHANG);
        if (ended == m_pid) {
            m_pid = -1;
            m_signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (ended < 0 || std::chrono::steady_clock::now() >= giveUp)
            return -1;
        std::this_thread::sleep_for(kPollInterval);
    }
    return -1;
}

pid_t Spawn(const std::string& path, char* const argv[], char* const envp[], const posix_spawn_file_actions_t& actions,
            short flags)
{
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, static_cast<short>(flags | POSIX_SPAWN_SETSIGDEF));
    pid_t pid = -1;
    if (posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, envp) != 0)
        pid = -1;
    posix_spawnattr_destroy(&attributes);
    return pid;
}

bool WaitForFile(const std::filesystem::path& file, std::chrono::seconds limit)
{
    return WaitUntil(
        [&] {
            std::error_code error;
            const std::uintmax_t size = std::filesystem::file_size(file, error);
            return !error && size > 0;
        },
        limit);
}

std::string Contents(const std::filesystem::path& file)
{
    std::ostringstream contents;
    contents << std::ifstream(file).rdbuf();
    return contents.str();
}

}  // namespace testsupport
