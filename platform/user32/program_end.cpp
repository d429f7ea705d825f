#include "user32/program_end.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>

#include "kernel32/durable_write.h"
#include "kernel32/process.h"
#include "user32/box_text.h"

namespace platform::user32 {

namespace {

// A save is a few kilobytes, one sync of the file and one or two of its folder: well under a
// second on a sound disk, a few seconds on a busy spinning or network one. A disk slower than
// this is failing; the save's rename keeps the old save whole meanwhile, and a program that is
// ending must not hold the save's lock longer.
constexpr std::chrono::seconds kLongestWriteWait{8};

std::atomic<bool> g_ending{false};
// How the end ends the process, set before anything of it can be held: a signal, or 0 for the
// exit code.
std::atomic<int> g_signal{0};
std::atomic<int> g_exitCode{0};

void Unblock(int signal)
{
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
}

// Safe in a signal's handler: nothing is flushed.
[[noreturn]] void EndNow()
{
    if (const int signal = g_signal.load()) {
        ::signal(signal, SIG_DFL);
        Unblock(signal);
        ::raise(signal);
        ::_exit(128 + signal);  // never reached: the signal ends the process as it is raised
    }
    ::_exit(g_exitCode.load());
}

void OnEndHeld(int)
{
    EndNow();
}

[[noreturn]] void End(const std::string& line, int signal, UINT exitCode)
{
    if (g_ending.exchange(true)) {
        for (;;)
            ::pause();
    }
    g_signal = signal;
    g_exitCode = static_cast<int>(exitCode);
    // Should the end itself be held (stderr a pipe that is full and that nobody empties, or a
    // terminal whose output is stopped), the alarm ends the process as the end would have, once
    // the writes have had their time.
    struct sigaction alarm = {};
    alarm.sa_handler = OnEndHeld;
    sigemptyset(&alarm.sa_mask);
    ::sigaction(SIGALRM, &alarm, nullptr);
    Unblock(SIGALRM);
    ::alarm(static_cast<unsigned>(kLongestWriteWait.count()) + 2);
    WriteUnreadBoxText();
    if (!line.empty())
        std::fprintf(stderr, "%s\n", line.c_str());
    AwaitWritesInProgress(kLongestWriteWait);
    if (signal == 0)
        ExitProcess(exitCode);
    EndNow();
}

}  // namespace

void EndProgram(const std::string& line, UINT exitCode)
{
    End(line, 0, exitCode);
}

void EndProgramBySignal(const std::string& line, int signal)
{
    End(line, signal, 0);
}

}  // namespace platform::user32
