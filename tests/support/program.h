#pragma once
// A program run by a test in the background while the test acts on it, as a shell does: it can
// be signalled and waited for. The waits have limits only so that a hung program fails its test
// rather than hanging it; they are never conditions on speed.

#include <spawn.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class Program {
public:
    // Starts the program with the arguments and the test's environment with the "NAME=value"
    // entries given; its output and errors go to the output file. In a session of its own, when
    // asked, the output is a terminal (a pty's name): its controlling terminal and its input too.
    Program(const std::string& path, const std::vector<std::string>& arguments,
            const std::vector<std::string>& environment, const std::filesystem::path& output,
            bool sessionOfItsOwn = false);
    // A program still running is killed.
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Started() const { return m_pid > 0; }
    // While it runs.
    pid_t Pid() const { return m_pid; }
    void Signal(int number);
    // The exit code; -1 when the program was ended by a signal or is still running at the limit.
    int WaitForExit(std::chrono::seconds limit);
    // Once it has ended: the signal that ended it, or 0.
    int EndedBySignal() const { return m_signal; }

private:
    pid_t m_pid = -1;
    int m_signal = 0;
};

// The strings as the null-ended array argv and envp are, valid while the strings are.
std::vector<char*> PointersTo(std::vector<std::string>& strings);

// posix_spawn of the program (argv and envp end with a null), with the flags given and SIGPIPE at
// its default action, as a shell starts a program: the tests' own processes ignore SIGPIPE, and
// what a program does about it must be its own. -1 where it cannot start.
pid_t Spawn(const std::string& path, char* const argv[], char* const envp[], const posix_spawn_file_actions_t& actions,
            short flags = 0);

// Whether done() holds by the limit; it is asked every 10 milliseconds.
template <typename Done>
bool WaitUntil(Done done, std::chrono::seconds limit)
{
    for (const auto giveUp = std::chrono::steady_clock::now() + limit; !done();) {
        if (std::chrono::steady_clock::now() >= giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Whether the file exists and holds something by the limit.
bool WaitForFile(const std::filesystem::path& file, std::chrono::seconds limit);

// All the file holds (a program's output); empty where there is no such file.
std::string Contents(const std::filesystem::path& file);

}  // namespace testsupport
