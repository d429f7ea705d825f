#include "user32/display_connection.h"

#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "kernel32/process.h"
#include "user32/program_end.h"
#include "user32/quit_request.h"

namespace platform::user32 {

namespace {

std::atomic<pid_t> g_program{0};
std::atomic<bool> g_lost{false};

// A process forked without a new program: SDL's box, which ends as an unanswered box does.
void EndForkedBox()
{
    if (::getpid() != g_program.load())
        ::raise(SIGKILL);
}

// One Ctrl+C can end the program and the X server it runs on (`xvfb-run`): the server's end can be
// met before the request is made, while the thread that took its signal has yet to run the handler.
constexpr std::chrono::milliseconds kRequestOnItsWay{200};

// Once the program is ending of its own accord or as it was asked to, by now or a moment later,
// its display going away is part of that end.
[[noreturn]] void EndFor(const std::string& line)
{
    const auto until = std::chrono::steady_clock::now() + kRequestOnItsWay;
    for (;;) {
        if (const std::optional<int> status = ExitInProgress())
            EndProgram("", static_cast<UINT>(*status));
        if (AskedToEnd())
            EndProgram("", QuitRequestExitCode());
        if (std::chrono::steady_clock::now() >= until)
            EndProgram(line, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

int OnConnectionLost(Display* display)
{
    EndForkedBox();
    g_lost = true;
    EndFor(std::string("Error: lost the connection to the display ") + DisplayString(display));
}

int OnRequestRefused(Display* display, XErrorEvent* error)
{
    EndForkedBox();
    char reason[256] = "";
    XGetErrorText(display, error->error_code, reason, sizeof reason);
    EndFor(std::string("Error: the display ") + DisplayString(display) + " refused a request: " + reason);
}

}  // namespace

void WatchDisplayConnection()
{
    static std::once_flag watching;
    std::call_once(watching, [] {
        g_program = ::getpid();
        XSetIOErrorHandler(&OnConnectionLost);
        // SDL hands every error that reaches its own handler on to the one it found here.
        XSetErrorHandler(&OnRequestRefused);
    });
}

bool DisplayConnectionLost()
{
    return g_lost.load();
}

}  // namespace platform::user32
