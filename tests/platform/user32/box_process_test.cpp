// A message box shown from a child process, as SDL shows one under X11: a quit request closes it,
// and the program ends as it does once its box is answered. Whatever ends the program, the box's
// process ends with it, so that nothing of the program stays on the screen.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "recorder.h"
#include "user32/messagebox.h"
#include "user32/quit_request.h"
#include "user32/sdl_window.h"

namespace {

std::string Describe(int status)
{
    return WIFEXITED(status) ? "exited with " + std::to_string(WEXITSTATUS(status))
                             : "killed by signal " + std::to_string(WTERMSIG(status));
}

struct Moment {
    const char* name;
    bool signalsTaken;  // as they are once video has started
    // In the program: before it calls for its box, once its box is up but before the box's
    // process starts, and once that process has started.
    void (*beforeTheBox)();
    void (*asTheBoxStarts)();
    void (*onceTheBoxHasStarted)();
    void (*whileTheBoxIsUp)(pid_t program);  // from outside, after that
    const char* ends;
};

// Shows the box as SDL does under X11: from a child process that it waits for. Once that process
// has started, tells its process id on `told` (nothing when it ended as it started). Nobody
// answers the box; it gives up after a while only so that a failing test does not hang.
void ShowFromAChild(const Moment& moment, int told)
{
    int started[2];
    if (::pipe(started) != 0)
        ::_exit(2);
    const pid_t box = ::fork();
    if (box == 0) {
        if (::write(started[1], "", 1) != 1)
            ::_exit(2);
        ::alarm(30);
        for (;;)
            ::pause();
    }
    ::close(started[1]);
    char byte = 0;
    // Nothing comes from a process that ended as it started.
    if (::read(started[0], &byte, 1) == 1) {
        moment.onceTheBoxHasStarted();
        if (::write(told, &box, sizeof box) != sizeof box)
            ::_exit(2);
    }
    int status = 0;
    while (::waitpid(box, &status, 0) == -1 && errno == EINTR) {
    }
    std::fprintf(stderr, "box's process: %s\n", Describe(status).c_str());
}

void PrintTo(const Moment& moment, std::ostream* out)
{
    *out << moment.name;
}

// The program shows its error box and then ends with exit code 1, as the program's fatal error
// does.
[[noreturn]] void RunProgram(const Moment& moment, int told)
{
    if (moment.signalsTaken)
        platform::user32::TakeQuitSignals();
    platform::SetMessageBoxCapture([&moment, told](const std::string&, const std::string&, UINT) {
        moment.asTheBoxStarts();
        ShowFromAChild(moment, told);
    });
    moment.beforeTheBox();
    MessageBoxW(nullptr, u"The data folder is missing", u"Error", MB_ICONERROR);
    ::_exit(1);
}

class ErrorBoxInAChildProcess : public testing::TestWithParam<Moment> {
protected:
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(ErrorBoxInAChildProcess, EndsWithTheProgram)
{
    EXPECT_EXIT(
        {
            // The box's process, left without its parent, comes to this one, which can tell how it ended.
            ::prctl(PR_SET_CHILD_SUBREAPER, 1);
            int told[2];
            if (::pipe(told) != 0)
                std::_Exit(2);
            const pid_t program = ::fork();
            if (program == 0) {
                ::close(told[0]);
                RunProgram(GetParam(), told[1]);
            }
            ::close(told[1]);
            pid_t box = 0;
            if (::read(told[0], &box, sizeof box) == sizeof box)
                GetParam().whileTheBoxIsUp(program);
            int status = 0;
            ::waitpid(program, &status, 0);
            std::fprintf(stderr, "program: %s\n", Describe(status).c_str());
            if (box != 0 && ::waitpid(box, &status, 0) == box)
                std::fprintf(stderr, "box's process, adopted: %s\n", Describe(status).c_str());
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), GetParam().ends);
}

void Nothing() {}

// A shown window of SDL's offscreen driver takes a request, as the game's window does.
void AWindowTakesARequest()
{
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    static user32test::Recorder recorder(u"BoxAfterAWindowsRequest");
    HWND window = recorder.Create(WS_OVERLAPPEDWINDOW);
    if (window == nullptr || platform::SdlWindowOf(window) == nullptr)
        ::_exit(2);
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
    ::raise(SIGTERM);
    user32test::Pump();
    if (user32test::Recorder::Messages({WM_SYSCOMMAND}).size() != 1)
        ::_exit(3);
}

// A child of another thread of the program, forked while the box is up, is not the box's. It has
// ended once this returns, but is not reaped, so that its process id stays its own.
void AnotherThreadForks()
{
    std::thread([] {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        siginfo_t ended = {};
        ::waitid(P_PID, child, &ended, WEXITED | WNOWAIT);
    }).join();
}

INSTANTIATE_TEST_SUITE_P(
    Moments, ErrorBoxInAChildProcess,
    testing::Values(Moment{"OneRequestClosesTheBox", true, Nothing, Nothing, Nothing,
                           [](pid_t program) { ::kill(program, SIGTERM); },
                           "^box's process: killed by signal 9\nprogram: exited with 1\n$"},
                    Moment{"ARequestWaitingClosesTheBoxBeforeItShows", true, [] { ::raise(SIGINT); }, Nothing, Nothing,
                           [](pid_t) {}, "^program: exited with 1\n$"},
                    // The request reached the window as its close, and then the error came.
                    Moment{"ARequestAWindowTookClosesTheBoxBeforeItShows", true, AWindowTakesARequest, Nothing, Nothing,
                           [](pid_t) {}, "^program: exited with 1\n$"},
                    Moment{"ARequestAsTheBoxStartsEndsItsProcessAsItStarts", true, Nothing, [] { ::raise(SIGTERM); },
                           Nothing, [](pid_t) {}, "^box's process: killed by signal 9\nprogram: exited with 1\n$"},
                    Moment{"AChildOfAnotherThreadIsNotTheBox", true, Nothing, Nothing, AnotherThreadForks,
                           [](pid_t program) { ::kill(program, SIGTERM); },
                           "^box's process: killed by signal 9\nprogram: exited with 1\n$"},
                    Moment{"SigkillOfTheProgram", true, Nothing, Nothing, Nothing,
                           [](pid_t program) { ::kill(program, SIGKILL); },
                           "^program: killed by signal 9\nbox's process, adopted: killed by signal 9\n$"},
                    Moment{"ASignalAtItsDefaultAction", false, Nothing, Nothing, Nothing,
                           [](pid_t program) { ::kill(program, SIGTERM); },
                           "^program: killed by signal 15\nbox's process, adopted: killed by signal 9\n$"}),
    [](const testing::TestParamInfo<Moment>& info) { return std::string(info.param.name); });

}  // namespace
