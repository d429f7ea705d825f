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

// A box shown before any window starts SDL's video itself, and takes SIGINT and SIGTERM as the
// windows' start does: SDL's box shows on the X server, a SIGTERM closes it (its text goes to
// stderr), and the program ends as after its box.
TEST(MessageBox, ShownBeforeAnyWindowItIsClosedByAQuitRequest)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator is not safe across the fork of SDL's box";
#endif
    const testsupport::XServer server;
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
            for (int wait = 0; wait < 6000 && !testsupport::Shows(display, "Error"); ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ::kill(program, SIGTERM);
            int status = 0;
            ::waitpid(program, &status, 0);
            std::fprintf(stderr, "program: %s %d\n", WIFEXITED(status) ? "exited with" : "killed by signal",
                         WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "^Error: The data folder is missing\nprogram: exited with 1\n$");
}

}  // namespace
