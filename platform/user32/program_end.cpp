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

void WriteOutAndWait(const std::string& line)
{
    if (g_ending.exchange(true)) {
        for (;;)
            ::pause();
    }
    // Should the end itself be held (stderr on a terminal whose output is stopped), the alarm's
    // default action ends the process once the writes have had their time.
    ::signal(SIGALRM, SIG_DFL);
    ::alarm(static_cast<unsigned>(kLongestWriteWait.count()) + 2);
    WriteUnreadBoxText();
    if (!line.empty())
        std::fprintf(stderr, "%s\n", line.c_str());
    AwaitWritesInProgress(kLongestWriteWait);
}

}  // namespace

void EndProgram(const std::string& line, UINT exitCode)
{
    WriteOutAndWait(line);
    ExitProcess(exitCode);
}

void EndProgramBySignal(const std::string& line, int signal)
{
    WriteOutAndWait(line);
    ::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);  // never reached: the signal ends the process as it is raised
}

}  // namespace platform::user32
