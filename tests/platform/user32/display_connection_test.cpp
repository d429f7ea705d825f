// A broken connection to the X server, or a request it refuses, ends the program with one line
// naming the display and exit code 1, once a write in progress has finished; the text of a box
// nobody has read comes first. After a quit request, or one a moment later, or its user closing a
// window (from the program's own window procedure, or from the desktop, as a window manager asks),
// the program ends as the request would have ended it, and during its own exit with that exit's
// status. A process forked from the program (SDL's box) ends by SIGKILL instead. Against an
// X server of the test's own: skipped where there is none.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "kernel32/durable_write.h"
#include "recorder.h"
#include "support/x_server.h"
#include "user32/box_text.h"
#include "user32/display_connection.h"
#include "user32/messagebox.h"
#include "user32/quit_request.h"
#include "user32/sdl_window.h"

namespace {

using namespace std::chrono_literals;

// The limits only keep a failing case from hanging.
constexpr auto kLimit = 60s;

// The calling thread meets the broken connection at once.
void BreakAndMeet(Display* display)
{
    ::shutdown(ConnectionNumber(display), SHUT_RDWR);
    XSync(display, False);
}

// The calling thread meets a refused request at once: one about a window that is gone.
void AskAfterAWindowGone(Display* display)
{
    const Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(display, gone);
    XMapWindow(display, gone);
    XSync(display, False);
}

void RequestThenBreak(Display* display)
{
    ::raise(SIGTERM);
    BreakAndMeet(display);
}

// Its user closes a window (its close box, Alt+F4), and the program ends on it.
void CloseThenBreak(Display* display)
{
    user32test::Recorder recorder(u"Closed");
    SendMessageW(recorder.Create(0, 0, 0, 0, 0, HWND_MESSAGE), WM_SYSCOMMAND, SC_CLOSE, 0);
    BreakAndMeet(display);
}

// A request that no window has taken yet, as a box is about to show (its text not yet read).
void RequestAsABoxIsAboutToShowThenBreak(Display* display)
{
    const platform::user32::BoxText unread("Error: The data folder is missing");
    ::raise(SIGTERM);
    BreakAndMeet(display);
}

// While a box is up (the capture stands in for it), the display goes, after a request or not.
template <bool requested>
void BreakUnderABox(Display* display)
{
    platform::SetMessageBoxCapture([display](const std::string&, const std::string&, UINT) {
        if (requested)
            ::raise(SIGTERM);
        BreakAndMeet(display);
    });
    MessageBoxW(nullptr, u"The data folder is missing", u"Error", MB_ICONERROR);
}

// The system call the thread is blocked in; -1 while it runs.
long BlockedIn(pid_t thread)
{
    std::ifstream call("/proc/self/task/" + std::to_string(thread) + "/syscall");
    long number = -1;
    call >> number;
    return number;
}

// Whether the thread waits for good, or for another: blocked in pause() or on a futex (a lock, a
// condition), as the program's end waits for the writes in progress or for another thread's end.
bool WaitingInTheEnd(pid_t thread)
{
    const long call = BlockedIn(thread);
    return call == SYS_pause || call == SYS_futex;
}

// Or asleep, as the program waits a moment for a quit request on its way.
bool WaitingInTheEndOrForARequest(pid_t thread)
{
    const long call = BlockedIn(thread);
    return call == SYS_pause || call == SYS_futex || call == SYS_clock_nanosleep || call == SYS_nanosleep;
}

// Meets it on a thread of its own, and returns once that thread waits: ending the program, or
// waiting for whichever thread does (or, where asked, for a request on its way).
void MeetOnAThreadOfItsOwn(void (*meet)(Display*), Display* display, bool (*waiting)(pid_t) = WaitingInTheEnd)
{
    std::atomic<pid_t> thread{0};
    std::thread([&thread, meet, display] {
        thread = ::gettid();
        meet(display);
    }).detach();
    const auto giveUp = std::chrono::steady_clock::now() + kLimit;
    while (thread.load() == 0 || !waiting(thread.load())) {
        if (std::chrono::steady_clock::now() > giveUp) {
            std::fprintf(stderr, "the thread that met it went on\n");
            std::_Exit(2);
        }
        std::this_thread::yield();
    }
}

class LostDisplayConnection : public testing::Test {
protected:
    // Forked as it is, the case's process keeps the one server of the test.
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "fast"); }
    void SetUp() override
    {
        if (!m_server.Started())
            GTEST_SKIP() << "no X server of the test's own (Xvfb)";
    }

    testsupport::XServer m_server;
};

struct Meeting {
    const char* name;
    void (*meet)(Display*);
    int threads;  // that meet it, each on a connection of its own
    int status;
    const char* said;  // a pattern of all that stderr holds
};

void PrintTo(const Meeting& meeting, std::ostream* out)
{
    *out << meeting.name;
}

class DisplayMet : public LostDisplayConnection, public testing::WithParamInterface<Meeting> {};

// A write in progress as the program meets it: the end waits for it, whatever the thread.
TEST_P(DisplayMet, EndsTheProgramOnceTheWriteInProgressHasFinished)
{
    EXPECT_EXIT(
        {
            platform::user32::WatchDisplayConnection();
            platform::user32::TakeQuitSignals();
            std::vector<Display*> connections;
            for (int thread = 0; thread < GetParam().threads; ++thread)
                connections.push_back(XOpenDisplay(m_server.Name().c_str()));
            {
                const platform::WriteInProgress saving;
                for (Display* display : connections)
                    MeetOnAThreadOfItsOwn(GetParam().meet, display);
                std::fprintf(stderr, "saved\n");
            }
            std::this_thread::sleep_for(kLimit);
            std::fprintf(stderr, "went on\n");
            std::_Exit(0);
        },
        testing::ExitedWithCode(GetParam().status), m_server.Naming(GetParam().said));
}

INSTANTIATE_TEST_SUITE_P(
    Meetings, DisplayMet,
    testing::Values(
        Meeting{"Lost", BreakAndMeet, 1, 1, "^Error: lost the connection to the display {display}\nsaved\n$"},
        Meeting{"Refused", AskAfterAWindowGone, 1, 1,
                "^Error: the display {display} refused a request: BadWindow \\(invalid Window parameter\\)\nsaved\n$"},
        // The thread that comes second waits for the first to end the program.
        Meeting{"LostOnTwoThreads", BreakAndMeet, 2, 1,
                "^Error: lost the connection to the display {display}\nsaved\n$"},
        // One Ctrl+C ends the program and the X server it runs on: the end is the request's.
        Meeting{"LostAfterAQuitRequest", RequestThenBreak, 1, 0, "^saved\n$"},
        Meeting{"LostAfterAWindowClose", CloseThenBreak, 1, 0, "^saved\n$"},
        Meeting{"LostUnderABox", BreakUnderABox<false>, 1, 1,
                "^Error: The data folder is missing\nError: lost the connection to the display {display}\nsaved\n$"},
        // The box's caller would have ended with its error.
        Meeting{"LostAsARequestClosesABox", BreakUnderABox<true>, 1, 1, "^Error: The data folder is missing\nsaved\n$"},
        Meeting{"LostAfterARequestAsABoxIsAboutToShow", RequestAsABoxIsAboutToShowThenBreak, 1, 1,
                "^Error: The data folder is missing\nsaved\n$"}),
    [](const testing::TestParamInfo<Meeting>& info) { return std::string(info.param.name); });

// A request on its way as the display goes, its signal taken by a thread that has yet to run the
// handler: the request is made while the thread that met the display's end waits for it.
TEST_F(LostDisplayConnection, ARequestMadeAMomentAfterEndsTheProgramAsTheRequestWould)
{
    EXPECT_EXIT(
        {
            platform::user32::WatchDisplayConnection();
            platform::user32::TakeQuitSignals();
            Display* display = XOpenDisplay(m_server.Name().c_str());
            {
                const platform::WriteInProgress saving;
                MeetOnAThreadOfItsOwn(BreakAndMeet, display, WaitingInTheEndOrForARequest);
                ::raise(SIGTERM);
                std::fprintf(stderr, "saved\n");
            }
            std::this_thread::sleep_for(kLimit);
            std::fprintf(stderr, "went on\n");
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "^saved\n$");
}

// The program's own exit has begun (the title's exit) as the display goes: it ends with that
// exit's status, saying nothing. The exit handler that meets it stands for the windows torn down
// at exit, made after the display's watch started.
TEST_F(LostDisplayConnection, MetDuringTheProgramsOwnExitEndsItWithThatExitsStatus)
{
    EXPECT_EXIT(
        {
            platform::user32::WatchDisplayConnection();
            static Display* const display = XOpenDisplay(m_server.Name().c_str());
            std::atexit([] { BreakAndMeet(display); });
            std::exit(3);
        },
        testing::ExitedWithCode(3), "^$");
}

// What a window manager sends for its close box: from another client, WM_DELETE_WINDOW.
void CloseFromTheDesktop(const std::string& server, Window window)
{
    Display* desktop = XOpenDisplay(server.c_str());
    XEvent close = {};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(desktop, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(desktop, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(desktop, window, False, NoEventMask, &close);
    XCloseDisplay(desktop);
}

// A window manager's close comes a moment before the display goes (the desktop session ending):
// it reaches the program with the window's events, and the display is gone before the window's
// procedure has been given the close.
TEST_F(LostDisplayConnection, AfterAWindowManagersCloseEndsTheProgramAsTheCloseWould)
{
    EXPECT_EXIT(
        {
            ::setenv("DISPLAY", m_server.Name().c_str(), 1);
            ::setenv("SDL_VIDEODRIVER", "x11", 1);
            user32test::Recorder recorder(u"Closed from the desktop");
            const HWND window = recorder.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
            SDL_SysWMinfo backing;
            SDL_VERSION(&backing.version);
            if (!SDL_GetWindowWMInfo(platform::SdlWindowOf(window), &backing)) {
                std::fprintf(stderr, "no window on the X server\n");
                std::_Exit(2);
            }
            CloseFromTheDesktop(m_server.Name(), backing.info.x11.window);
            // Taking in the window's events posts the close to it; nothing dispatches it.
            MSG close;
            const auto giveUp = std::chrono::steady_clock::now() + kLimit;
            while (!PeekMessageW(&close, window, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_NOREMOVE)) {
                if (std::chrono::steady_clock::now() > giveUp) {
                    std::fprintf(stderr, "the close did not come\n");
                    std::_Exit(2);
                }
            }
            BreakAndMeet(backing.info.x11.display);
        },
        testing::ExitedWithCode(0), "^$");
}

struct Fault {
    const char* name;
    void (*meet)(Display*);
};

void PrintTo(const Fault& fault, std::ostream* out)
{
    *out << fault.name;
}

class ForkedBoxMeets : public LostDisplayConnection, public testing::WithParamInterface<Fault> {};

TEST_P(ForkedBoxMeets, AndEndsBySigkill)
{
    EXPECT_EXIT(
        {
            platform::user32::WatchDisplayConnection();
            const pid_t box = ::fork();
            if (box == 0) {
                GetParam().meet(XOpenDisplay(m_server.Name().c_str()));
                std::_Exit(0);
            }
            int status = 0;
            ::waitpid(box, &status, 0);
            if (WIFSIGNALED(status))
                std::fprintf(stderr, "killed by signal %d\n", WTERMSIG(status));
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "^killed by signal 9\n$");
}

INSTANTIATE_TEST_SUITE_P(Faults, ForkedBoxMeets,
                         testing::Values(Fault{"ALostConnection", BreakAndMeet},
                                         Fault{"ARefusedRequest", AskAfterAWindowGone}),
                         [](const testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

}  // namespace
