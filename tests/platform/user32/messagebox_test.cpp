#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/x_server.h"
#include "support/x_windows.h"
#include "user32/messagebox.h"

namespace {

struct Shown {
    std::string caption;
    std::string text;
    UINT type;
};

TEST(MessageBox, TheCaptureSeesTheCaptionTextAndFlagsAsUtf8)
{
    std::vector<Shown> shown;
    platform::SetMessageBoxCapture([&](const std::string& caption, const std::string& text, UINT type) {
        shown.push_back({caption, text, type});
    });
    const char16_t text[] = {u'c', u'a', u'f', 0xE9, u' ', 0xD83D, 0xDE00, u'\n', u'2', 0};
    EXPECT_EQ(MessageBoxW(nullptr, text, u"Error", MB_ICONERROR | MB_SETFOREGROUND), IDOK);
    EXPECT_EQ(MessageBoxW(nullptr, u"no caption", nullptr, MB_OK), IDOK);
    platform::SetMessageBoxCapture(nullptr);

    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, "Error");
    EXPECT_EQ(shown[0].text, "caf\xC3\xA9 \xF0\x9F\x98\x80\n2");
    EXPECT_EQ(shown[0].type, MB_ICONERROR | MB_SETFOREGROUND);
    EXPECT_EQ(shown[1].caption, "Error");
    EXPECT_EQ(shown[1].text, "no caption");
}

TEST(MessageBox, WithoutADisplayTheBoxGoesToStderr)
{
    // Tests run with the offscreen video driver, which cannot show a box to anybody.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxW(nullptr, u"Could not open file", u"Error", MB_ICONERROR), IDOK);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: Could not open file\n");
}

// A box shown before any window starts SDL's video itself: SDL's box shows on the X server (a
// window of the box's caption), then the server is asked to end it or goes away under it. Either
// way its text goes to stderr, nothing else does, and the program ends as after its box. Each
// case ends the program in a process of its own.
struct Ending {
    const char* name;
    void (*end)(pid_t program, testsupport::XServer& server);
};

void PrintTo(const Ending& ending, std::ostream* out)
{
    *out << ending.name;
}

class ShownBeforeAnyWindow : public testing::TestWithParam<Ending> {};

TEST_P(ShownBeforeAnyWindow, TheBoxShowsAndItsTextIsKept)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator is not safe across the fork of SDL's box";
#endif
    testsupport::XServer server;
    if (!server.Started())
        GTEST_SKIP() << "no X server of the test's own (Xvfb)";
    // Forked as it is, the case's process keeps the test's server.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            const pid_t program = ::fork();
            if (program == 0) {
                ::setenv("DISPLAY", server.Name().c_str(), 1);
                ::setenv("SDL_VIDEODRIVER", "x11", 1);
                MessageBoxW(nullptr, u"The data folder is missing", u"Error", MB_ICONERROR);
                std::_Exit(1);
            }
            // The limit only keeps a failing test from hanging.
            Display* display = XOpenDisplay(server.Name().c_str());
            int status = 0;
            for (int wait = 0; wait < 6000 && !testsupport::Shows(display, "Error"); ++wait) {
                if (::waitpid(program, &status, WNOHANG) == program) {
                    std::fprintf(stderr, "ended before its box showed\n");
                    std::_Exit(0);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (!testsupport::Shows(display, "Error"))
                std::fprintf(stderr, "no box showed\n");
            GetParam().end(program, server);
            ::waitpid(program, &status, 0);
            std::fprintf(stderr, "program: %s %d\n", WIFEXITED(status) ? "exited with" : "killed by signal",
                         WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "^Error: The data folder is missing\nprogram: exited with 1\n$");
}

INSTANTIATE_TEST_SUITE_P(Endings, ShownBeforeAnyWindow,
                         testing::Values(Ending{"ClosedByAQuitRequest",
                                                [](pid_t program, testsupport::XServer&) { ::kill(program, SIGTERM); }},
                                         // The box's process meets the broken connection, not Xlib's exit().
                                         Ending{"ItsDisplayGone",
                                                [](pid_t, testsupport::XServer& server) { server.End(SIGTERM); }}),
                         [](const testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

}  // namespace
