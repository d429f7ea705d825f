// Ctrl+C, SIGTERM, a terminal's hang-up and SDL's quit event close the program's shown windows as
// their user would, however early they come, and a second request ends the process at once, once
// a save being written is on the disk; a request that has not ended the program in 10 seconds ends
// it then. Each case runs in a process of its own, since the signals' handlers and the requests
// made belong to the process.

#include <gtest/gtest.h>

#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "kernel32/durable_write.h"
#include "recorder.h"
#include "user32/sdl_window.h"

using user32test::Pump;
using user32test::Recorder;

namespace {

int ClosesOf(HWND window)
{
    int closes = 0;
    for (const user32test::Record& record : Recorder::Take())
        closes += record.window == window && record.message == WM_SYSCOMMAND && (record.wParam & 0xFFF0) == SC_CLOSE;
    return closes;
}

void Show(HWND window)
{
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
}

// A top-level window, hidden, on SDL's offscreen driver; video has started with it.
HWND HiddenWindow(Recorder& recorder)
{
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    HWND window = recorder.Create(WS_OVERLAPPEDWINDOW);
    if (window == nullptr || platform::SdlWindowOf(window) == nullptr) {
        std::fprintf(stderr, "no SDL window\n");
        std::_Exit(2);
    }
    return window;
}

// The cases of a table, each run in a process started afresh.
template <typename Case>
class CasesInProcessesOfTheirOwn : public testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

template <typename Case>
std::string NameOf(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

// After a request that is to end the process by a thread of its own: a process still running
// after this long says so.
void AwaitTheEnd()
{
    std::this_thread::sleep_for(std::chrono::seconds(60));
    std::fprintf(stderr, "the process was not ended\n");
    std::_Exit(0);
}

struct Request {
    const char* name;
    void (*make)();
};

void PrintTo(const Request& request, std::ostream* out)
{
    *out << request.name;
}

using QuitRequest = CasesInProcessesOfTheirOwn<Request>;

// A window being made does not yet have the procedure that would end the program on a close:
// the request waits for a window to be shown, and only shown windows are closed.
TEST_P(QuitRequest, WaitsForAWindowToBeShownAndClosesOnlyShownOnes)
{
    EXPECT_EXIT(
        {
            Recorder recorder(u"QuitRequestShown");
            HWND hidden = HiddenWindow(recorder);
            HWND shown = recorder.Create(WS_OVERLAPPEDWINDOW);
            GetParam().make();
            Pump();
            const int hiddenBefore = ClosesOf(hidden);
            Show(shown);
            Pump();
            Pump();
            std::fprintf(stderr, "closes before showing: %d; then, hidden %d, shown %d\n", hiddenBefore,
                         ClosesOf(hidden), ClosesOf(shown));
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "closes before showing: 0; then, hidden 0, shown 1\n");
}

INSTANTIATE_TEST_SUITE_P(Requests, QuitRequest,
                         testing::Values(Request{"Sigint", [] { ::raise(SIGINT); }},
                                         Request{"Sigterm", [] { ::raise(SIGTERM); }},
                                         // The terminal it was started from hung up.
                                         Request{"Sighup", [] { ::raise(SIGHUP); }},
                                         Request{"SdlQuitEvent",
                                                 [] {
                                                     SDL_Event quit = {};
                                                     quit.type = SDL_QUIT;
                                                     SDL_PushEvent(&quit);
                                                 }}),
                         NameOf<Request>);

struct Moment {
    const char* name;
    // Left as the first request finds it.
    void (*prepare)(HWND window);
};

void PrintTo(const Moment& moment, std::ostream* out)
{
    *out << moment.name;
}

using SecondQuitRequest = CasesInProcessesOfTheirOwn<Moment>;

// Nothing of the program outlives two Ctrl+C, whether or not a window is left to take the first.
TEST_P(SecondQuitRequest, EndsTheProcessAtOnceByItsSignal)
{
    EXPECT_EXIT(
        {
            Recorder recorder(u"QuitRequestSecond");
            HWND window = HiddenWindow(recorder);
            GetParam().prepare(window);
            ::raise(SIGTERM);
            Pump();
            std::fprintf(stderr, "the first request is kept\n");
            ::raise(SIGINT);
            AwaitTheEnd();
        },
        testing::KilledBySignal(SIGINT), "^the first request is kept\n$");
}

INSTANTIATE_TEST_SUITE_P(Moments, SecondQuitRequest,
                         testing::Values(Moment{"WhileNoWindowIsShown", [](HWND) {}},
                                         Moment{"WithNoWindowLeft", [](HWND window) { DestroyWindow(window); }},
                                         Moment{"WhileTheFirstIsCarriedOut",
                                                [](HWND window) {
                                                    Recorder::Answer(WM_CLOSE, 0);
                                                    Show(window);
                                                    Pump();
                                                }}),
                         NameOf<Moment>);

enum class Second { ToTheGroup, FromAnotherSender, ToTheGroupLater };

// Sends the signal as `timeout` does: to this process, then to the process group it leads. Sent
// from this thread, each is handled before the call returns, so that the two are always handled
// apart, as they are whenever `timeout` is scheduled out between them.
void SendTwice(int signal, Second second)
{
    ::kill(::getpid(), signal);
    switch (second) {
    case Second::ToTheGroup:
        ::kill(0, signal);
        break;
    case Second::FromAnotherSender:
        if (const pid_t sender = ::fork(); sender == 0) {
            ::kill(::getppid(), signal);
            ::_exit(0);
        } else {
            ::waitpid(sender, nullptr, 0);
        }
        break;
    case Second::ToTheGroupLater:
        // As a second Ctrl+C typed 50 ms after the first.
        ::usleep(50'000);
        ::kill(0, signal);
        break;
    }
}

struct Pair {
    const char* name;
    int signal;
    Second second;
};

void PrintTo(const Pair& pair, std::ostream* out)
{
    *out << pair.name;
}

// On a thread of its own, a save that is being written as the requests are made, and is on the
// disk after `hold`.
void SaveWhileRequested(void (*requests)(), std::chrono::milliseconds hold)
{
    std::thread([requests, hold] {
        const platform::WriteInProgress saving;
        requests();
        std::this_thread::sleep_for(hold);
        std::fprintf(stderr, "saved\n");
    }).detach();
}

// A hang-up comes twice, from the terminal and from the shell it hung up: the save being written
// is finished first.
TEST(QuitRequestsWhileSaving, TheSecondEndsTheProcessOnceTheSaveIsWritten)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Recorder recorder(u"QuitRequestWhileWriting");
            HiddenWindow(recorder);
            // The save's hold is long enough for an end that did not wait to come first.
            SaveWhileRequested(
                [] {
                    ::raise(SIGHUP);
                    ::kill(::getpid(), SIGHUP);
                },
                std::chrono::milliseconds(200));
            AwaitTheEnd();
        },
        testing::KilledBySignal(SIGHUP), "^saved\n$");
}

// Whatever keeps the program from ending (here, no window ever shown to take the request), one
// request is enough: the process ends by its signal once a save being written is on the disk.
TEST(QuitRequestNotCarriedOut, EndsTheProcessAfter10Seconds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Recorder recorder(u"QuitRequestNotCarriedOut");
            HiddenWindow(recorder);
            // The save's hold goes past the limit, so that the end waits for it.
            SaveWhileRequested([] { ::raise(SIGTERM); }, std::chrono::seconds(12));
            AwaitTheEnd();
        },
        testing::KilledBySignal(SIGTERM),
        "^Error: the request to quit did not end the program within 10 seconds; ending it now\nsaved\n$");
}

using OneRequestDeliveredTwice = CasesInProcessesOfTheirOwn<Pair>;

// `timeout` signals the program and then its own process group: one request, not two.
TEST_P(OneRequestDeliveredTwice, IsTakenOnce)
{
    for (int run = 0; run < 10; ++run)
        EXPECT_EXIT(
            {
                ::setpgid(0, 0);  // so that a signal to the group reaches this process alone
                Recorder recorder(u"QuitRequestDeliveredTwice");
                HWND window = HiddenWindow(recorder);
                SendTwice(GetParam().signal, GetParam().second);
                Show(window);
                Pump();
                Pump();
                std::fprintf(stderr, "closes: %d\n", ClosesOf(window));
                std::_Exit(0);
            },
            testing::ExitedWithCode(0), "closes: 1\n")
            << "run " << run;
}

INSTANTIATE_TEST_SUITE_P(Pairs, OneRequestDeliveredTwice,
                         testing::Values(Pair{"Sigterm", SIGTERM, Second::ToTheGroup},
                                         Pair{"Sigint", SIGINT, Second::ToTheGroup}),
                         NameOf<Pair>);

using TwoRequests = CasesInProcessesOfTheirOwn<Pair>;

// Another sender, or the same one again a moment later, is a person's second request.
TEST_P(TwoRequests, EndTheProcessByTheSignal)
{
    EXPECT_EXIT(
        {
            ::setpgid(0, 0);
            Recorder recorder(u"QuitRequestTwoSenders");
            HiddenWindow(recorder);
            SendTwice(GetParam().signal, GetParam().second);
            AwaitTheEnd();
        },
        testing::KilledBySignal(GetParam().signal), "");
}

INSTANTIATE_TEST_SUITE_P(Pairs, TwoRequests,
                         testing::Values(Pair{"FromAnotherSender", SIGTERM, Second::FromAnotherSender},
                                         Pair{"FromTheSameSenderLater", SIGINT, Second::ToTheGroupLater}),
                         NameOf<Pair>);

class QuitSignalIgnoredAtStart : public testing::TestWithParam<int> {};

// A program started in the background by a shell ignores Ctrl+C, and one started by `nohup`
// ignores the hang-up: it must go on ignoring them.
TEST_P(QuitSignalIgnoredAtStart, StaysIgnored)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::signal(GetParam(), SIG_IGN);
            Recorder recorder(u"QuitRequestIgnored");
            HWND window = HiddenWindow(recorder);
            Show(window);
            ::raise(GetParam());
            ::raise(GetParam());
            Pump();
            std::fprintf(stderr, "closes: %d\n", ClosesOf(window));
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "closes: 0\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalIgnoredAtStart, testing::Values(SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
