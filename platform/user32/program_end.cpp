#include "user32/program_end.h"

#include <signal.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>

#include "kernel32/durable_write.h"
#include "kernel32/process.h"
#include "kernel32/running_time.h"
#include "user32/box_text.h"

namespace platform::user32 {

namespace {

// A save is a few kilobytes, one sync of the file and one or two of its folder: well under a
// second on a sound disk, a few seconds on a busy spinning or network one. A disk slower than
// this is failing; the save's rename keeps the old save whole meanwhile, and a program that is
// ending must not hold the save's lock longer.
constexpr std::chrono::seconds kLongestWriteWait{8};
// Past the writes' time: the end itself is held.
constexpr std::chrono::seconds kLongestEnd = kLongestWriteWait + std::chrono::seconds(2);

std::atomic<bool> g_ending{false};
// How the end ends the process, set before anything of it can be held: a signal, or 0 for the
// exit code.
std::atomic<int> g_signal{0};
std::atomic<int> g_exitCode{0};
// Counted by the end's timer only, from before it is armed.
RunningTime g_endRan;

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

void OnEndTimer(int)
{
    g_endRan.Count();
    if (g_endRan.Counted() >= kLongestEnd)
        EndNow();
}

// Should the end itself be held (stderr a pipe that is full and that nobody empties, or a terminal
// whose output is stopped), its timer ends the process as the end would have, once the writes have
// had their time. The timer signals the ending thread alone, a slice apart, and a write it cuts
// into goes on (SA_RESTART); the program's other threads are left alone.
void ArmEndTimer()
{
    struct sigaction tick = {};
    tick.sa_handler = OnEndTimer;
    tick.sa_flags = SA_RESTART;
    sigemptyset(&tick.sa_mask);
    ::sigaction(SIGALRM, &tick, nullptr);
    Unblock(SIGALRM);
    g_endRan = RunningTime();
    const long slice = static_cast<long>(std::chrono::nanoseconds(RunningTime::kSlice).count());
    const itimerspec ticks = {{0, slice}, {0, slice}};
    sigevent toThisThread = {};
    toThisThread.sigev_notify = SIGEV_THREAD_ID;
    toThisThread.sigev_signo = SIGALRM;
    toThisThread._sigev_un._tid = static_cast<pid_t>(::syscall(SYS_gettid));
    timer_t timer;
    if (::timer_create(CLOCK_MONOTONIC, &toThisThread, &timer) == 0 && ::timer_settime(timer, 0, &ticks, nullptr) == 0)
        return;
    // Out of timers: the process's own, whose ticks may come to any thread.
    const itimerval processTicks = {{0, slice / 1000}, {0, slice / 1000}};
    ::setitimer(ITIMER_REAL, &processTicks, nullptr);
}

[[noreturn]] void End(const std::string& line, int signal, UINT exitCode)
{
    if (g_ending.exchange(true)) {
        for (;;)
            ::pause();
    }
    g_signal = signal;
    g_exitCode = static_cast<int>(exitCode);
    ArmEndTimer();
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
