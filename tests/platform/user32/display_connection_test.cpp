// A broken connection to the X server ends the program with one line naming the display and exit
// code 1, once a write in progress has finished; a process forked from the program (SDL's box)
// ends by SIGKILL instead. Against an X server of the test's own: skipped where there is none.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "kernel32/durable_write.h"
#include "support/x_server.h"
#include "user32/display_connection.h"

namespace {

using namespace std::chrono_literals;

// The calling thread meets the broken connection at once.
void BreakAndMeet(Display* display)
{
    ::shutdown(ConnectionNumber(display), SHUT_RDWR);
    XSync(display, False);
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

TEST_F(LostDisplayConnection, EndsTheProgramInOneLineOnceTheWriteInProgressHasFinished)
{
    EXPECT_EXIT(
        {
            platform::user32::WatchDisplayConnection();
            Display* display = XOpenDisplay(m_server.Name().c_str());
            std::atomic<bool> started{false};
            std::thread([&started] {
                const platform::WriteInProgress saving;
                started = true;
                // Long enough for an end that did not wait to come first.
                std::this_thread::sleep_for(200ms);
                std::fprintf(stderr, "saved\n");
            }).detach();
            while (!started)
                std::this_thread::yield();
            BreakAndMeet(display);
            std::fprintf(stderr, "went on\n");
            std::_Exit(0);
        },
        testing::ExitedWithCode(1), "^Error: lost the connection to the display " + m_server.Name() + "\nsaved\n$");
}

TEST_F(LostDisplayConnection, EndsAProcessForkedFromTheProgramBySigkill)
{
    EXPECT_EXIT(
        {
            platform::user32::WatchDisplayConnection();
            const pid_t box = ::fork();
            if (box == 0) {
                BreakAndMeet(XOpenDisplay(m_server.Name().c_str()));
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

}  // namespace
