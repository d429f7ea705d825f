// The game that ends with an error (here its data folder is missing) shows it in SDL's box. A quit
// request while the box is up ends the game at once with the error's exit code 1, the box with it,
// as does the box's connection to the X server killed (a desktop's force-quit); and whatever ends
// the game, nothing of it stays on the screen: the box's process, which SDL forks, ends with the
// game. Where the X server itself goes under the box, the error's text is still kept on stderr;
// where the game was started with stderr closed, a request still ends it at once.
// SDL's own box needs an X server: these tests run under xvfb-run (ErrorBoxUnderXvfb, in the trees
// without sanitizers), where a display that does not open is a failure, and are skipped elsewhere;
// the server's end and the closed stderr are tested on a server of the test's own.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/program.h"
#include "support/saved_games_folder.h"
#include "support/x_server.h"
#include "support/x_windows.h"

namespace {

using namespace std::chrono_literals;

// The limits only keep a failing test from hanging; none is a condition on speed.
constexpr auto kLimit = 120s;

std::vector<std::string> ShownNames(Display* display)
{
    std::vector<std::string> names;
    for (const testsupport::ShownWindow& window : testsupport::ShownWindows(display))
        names.push_back(window.name);
    return names;
}

// What a desktop's force-quit does to the box: its process's connection to the X server is killed.
void KillTheBoxsConnection(testsupport::Program&, Display* display)
{
    for (const testsupport::ShownWindow& window : testsupport::ShownWindows(display))
        if (window.name == "Error")
            XKillClient(display, window.id);
    XSync(display, False);
}

std::vector<pid_t> ChildrenOf(pid_t process)
{
    std::vector<pid_t> children;
    const std::string tasks = "/proc/" + std::to_string(process) + "/task";
    DIR* folder = opendir(tasks.c_str());
    if (folder == nullptr)
        return children;
    while (const dirent* task = readdir(folder)) {
        std::ifstream list(tasks + "/" + task->d_name + "/children");
        for (pid_t child = 0; list >> child;)
            children.push_back(child);
    }
    closedir(folder);
    return children;
}

struct Requests {
    const char* name;
    void (*make)(testsupport::Program& game, Display* display);
    std::vector<int> statuses;  // what the game may end with (-1: by a signal)
};

// The signals sent back to back.
template <int... signals>
void Send(testsupport::Program& game, Display*)
{
    (game.Signal(signals), ...);
}

void PrintTo(const Requests& requests, std::ostream* out)
{
    *out << requests.name;
}

class ErrorBoxUnderX : public testing::TestWithParam<Requests> {
protected:
    // One connection for all cases: an X server started without -noreset, as xvfb-run starts it,
    // resets when its last client leaves, and refuses connections meanwhile.
    static void SetUpTestSuite()
    {
        if (!UnderX())
            return;
        m_display = XOpenDisplay(nullptr);
        // A window may go between listing it and asking after it.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    static void TearDownTestSuite()
    {
        if (m_display)
            XCloseDisplay(m_display);
        m_display = nullptr;
    }
    void SetUp() override
    {
        if (!UnderX())
            GTEST_SKIP() << "SDL's box needs an X server: run under xvfb-run with SDL_VIDEODRIVER=x11";
        ASSERT_NE(m_display, nullptr) << "the display " << std::getenv("DISPLAY") << " does not open";
        // The box's process, left without its parent, comes to this one, which can tell when it ends.
        prctl(PR_SET_CHILD_SUBREAPER, 1);
    }
    void TearDown() override { prctl(PR_SET_CHILD_SUBREAPER, 0); }

    static bool UnderX()
    {
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        return std::getenv("DISPLAY") != nullptr && driver != nullptr && std::strcmp(driver, "x11") == 0;
    }

    static inline Display* m_display = nullptr;
};

TEST_P(ErrorBoxUnderX, EndsTheGameAndTheBoxLeavingNothingOnTheScreen)
{
    ASSERT_THAT(ShownNames(m_display), testing::IsEmpty()) << "left on the screen before the game starts";
    const testsupport::SavedGamesFolder folder;
    const std::filesystem::path output = folder.Root() / "output.txt";
    testsupport::Program game(
        TALVENOR, {}, {"OSTREL_RESOURCE_PATH=" + (folder.Root() / "missing").string(), "ASAN_OPTIONS=detect_leaks=0"},
        output);
    ASSERT_TRUE(game.Started());
    // Where SDL cannot show its box, the game writes the error out instead.
    std::error_code error;
    testsupport::WaitUntil(
        [&] { return testsupport::Shows(m_display, "Error") || std::filesystem::file_size(output, error) > 0; },
        kLimit);
    ASSERT_TRUE(testsupport::Shows(m_display, "Error"))
        << "no box showed (SDL's X11 box needs the fonts of xfonts-base); shown: "
        << testing::PrintToString(ShownNames(m_display)) << "; the game's output: " << testsupport::Contents(output);
    const std::vector<pid_t> started = ChildrenOf(game.Pid());
    ASSERT_FALSE(started.empty());

    GetParam().make(game, m_display);
    const int status = game.WaitForExit(kLimit);
    EXPECT_THAT(GetParam().statuses, testing::Contains(status));
    // The box went unanswered: its text is not lost.
    if (status == 1) {
        EXPECT_THAT(testsupport::Contents(output), testing::StartsWith("Error: Could not open file"));
    }
    for (pid_t child : started)
        // 0 while it runs; then its pid here, or -1 where the game reaped it.
        EXPECT_TRUE(testsupport::WaitUntil([child] { return waitpid(child, nullptr, WNOHANG) != 0; }, kLimit))
            << "process " << child << " outlived the game";
    EXPECT_TRUE(testsupport::WaitUntil([&] { return ShownNames(m_display).empty(); }, kLimit))
        << "still shown: " << testing::PrintToString(ShownNames(m_display));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ErrorBoxUnderX,
    testing::Values(Requests{"OneSigterm", Send<SIGTERM>, {1}},
                    // One sender's at once, as a script's `kill PID; kill PID`: one request.
                    Requests{"TwoSigterms", Send<SIGTERM, SIGTERM>, {1}},
                    // The second ends the game by its signal, unless the first has ended it already.
                    Requests{"ASecondRequest", Send<SIGTERM, SIGINT>, {1, -1}},
                    Requests{"Sigkill", Send<SIGKILL>, {-1}},
                    // The box's process ends with its connection, and the game as after its box.
                    Requests{"TheBoxsConnectionKilled", KillTheBoxsConnection, {1}}),
    [](const testing::TestParamInfo<Requests>& info) { return std::string(info.param.name); });

class ErrorBoxOnItsOwnServer : public testing::Test {
protected:
    void SetUp() override
    {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "the sanitizer's allocator is not safe across the fork of SDL's box";
#endif
        if (!m_server.Started())
            GTEST_SKIP() << "no X server of the test's own (Xvfb)";
    }

    // Starts the game with its data folder missing, on the server, as the shell runs it with the
    // redirections given (its output goes to output()), and returns once its box shows.
    void start_with_the_box_shown(const std::string& redirections = "")
    {
        m_game = std::make_unique<testsupport::Program>(
            "/bin/sh", std::vector<std::string>{"-c", "exec \"$0\" " + redirections, TALVENOR},
            std::vector<std::string>{"DISPLAY=" + m_server.Name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                     "OSTREL_RESOURCE_PATH=" + (m_folder.Root() / "missing").string()},
            output());
        ASSERT_TRUE(m_game->Started());
        Display* display = XOpenDisplay(m_server.Name().c_str());
        ASSERT_NE(display, nullptr);
        std::error_code error;
        testsupport::WaitUntil(
            [&] { return testsupport::Shows(display, "Error") || std::filesystem::file_size(output(), error) > 0; },
            kLimit);
        const bool shown = testsupport::Shows(display, "Error");
        XCloseDisplay(display);
        ASSERT_TRUE(shown) << "no box showed; the game's output: " << testsupport::Contents(output());
    }

    std::filesystem::path output() const
    {
        return m_folder.Root() / "output.txt";
    }

    testsupport::XServer m_server;
    const testsupport::SavedGamesFolder m_folder;
    // Ended before its server.
    std::unique_ptr<testsupport::Program> m_game;
};

class ErrorBoxOnItsOwnServerThatEnds : public ErrorBoxOnItsOwnServer, public testing::WithParamInterface<int> {};

// The X server ends (by this signal) while the box is up: the error's own text still tells the
// player what went wrong.
TEST_P(ErrorBoxOnItsOwnServerThatEnds, KeepsTheErrorWhenTheServerEnds)
{
    ASSERT_NO_FATAL_FAILURE(start_with_the_box_shown());
    m_server.End(GetParam());
    EXPECT_EQ(m_game->WaitForExit(kLimit), 1);
    EXPECT_THAT(testsupport::Contents(output()), testing::StartsWith("Error: Could not open file"));
}

INSTANTIATE_TEST_SUITE_P(Signals, ErrorBoxOnItsOwnServerThatEnds, testing::Values(SIGTERM, SIGKILL),
                         [](const testing::TestParamInfo<int>& info) { return std::string(sigabbrev_np(info.param)); });

// Started with stderr closed (`talvenor 2>&-`, as some launchers start a program): nothing the game
// opens takes its place, so the box's text, written there as a request closes the box, goes
// nowhere, and the game ends at once with the error's exit code.
TEST_F(ErrorBoxOnItsOwnServer, WithStderrClosedARequestEndsTheGameWithTheErrorsExitCode)
{
    ASSERT_NO_FATAL_FAILURE(start_with_the_box_shown("2>&-"));
    std::error_code error;
    EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(m_game->Pid()) + "/fd/2", error).string(),
              "/dev/null");
    m_game->Signal(SIGTERM);
    EXPECT_EQ(m_game->WaitForExit(kLimit), 1) << "ended by signal " << m_game->EndedBySignal();
}

}  // namespace
