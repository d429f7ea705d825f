// The game that ends with an error (here its data folder is missing) shows it in SDL's box. A quit
// request while the box is up ends the game at once with the error's exit code 1, the box with it;
// and whatever ends the game, nothing of it stays on the screen: the box's process, which SDL forks
// and which holds the game's connection to the X server, ends with the game. SDL's own box needs
// an X server: these tests run under xvfb-run (ErrorBoxUnderXvfb, in the trees without sanitizers)
// and are skipped elsewhere.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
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
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/program.h"
#include "support/saved_games_folder.h"

namespace {

using namespace std::chrono_literals;

// The limits only keep a failing test from hanging; none is a condition on speed.
constexpr auto kLimit = 120s;
constexpr auto kPoll = 20ms;

template <typename Done>
bool WaitUntil(Done done)
{
    for (const auto giveUp = std::chrono::steady_clock::now() + kLimit; !done();) {
        if (std::chrono::steady_clock::now() >= giveUp)
            return false;
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

// The names of the top-level windows shown on the X server (it runs no window manager).
std::vector<std::string> ShownWindows(Display* display)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<std::string> names;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return names;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes = {};
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
            continue;
        // SDL names its windows in UTF-8, which XFetchName does not read.
        XTextProperty name = {};
        XGetWMName(display, children[i], &name);
        names.emplace_back(reinterpret_cast<const char*>(name.value), name.value ? name.nitems : 0);
        XFree(name.value);
    }
    XFree(children);
    return names;
}

bool Shows(Display* display, const std::string& name)
{
    const std::vector<std::string> names = ShownWindows(display);
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string Contents(const std::filesystem::path& file)
{
    std::ostringstream contents;
    contents << std::ifstream(file).rdbuf();
    return contents.str();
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
    std::vector<int> signals;   // sent back to back
    std::vector<int> statuses;  // what the game may end with (-1: by a signal)
};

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
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        if (std::getenv("DISPLAY") == nullptr || driver == nullptr || std::strcmp(driver, "x11") != 0)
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
        if (m_display == nullptr)
            GTEST_SKIP() << "SDL's box needs an X server: run under xvfb-run with SDL_VIDEODRIVER=x11";
        // The box's process, left without its parent, comes to this one, which can tell when it ends.
        prctl(PR_SET_CHILD_SUBREAPER, 1);
    }
    void TearDown() override { prctl(PR_SET_CHILD_SUBREAPER, 0); }

    static inline Display* m_display = nullptr;
};

TEST_P(ErrorBoxUnderX, EndsTheGameAndTheBoxLeavingNothingOnTheScreen)
{
    ASSERT_THAT(ShownWindows(m_display), testing::IsEmpty()) << "left on the screen before the game starts";
    const testsupport::SavedGamesFolder folder;
    const std::filesystem::path output = folder.Root() / "output.txt";
    testsupport::Program game(
        TALVENOR, {}, {"OSTREL_RESOURCE_PATH=" + (folder.Root() / "missing").string(), "ASAN_OPTIONS=detect_leaks=0"},
        output);
    ASSERT_TRUE(game.Started());
    // Where SDL cannot show its box, the game writes the error out instead.
    std::error_code error;
    WaitUntil([&] { return Shows(m_display, "Error") || std::filesystem::file_size(output, error) > 0; });
    ASSERT_TRUE(Shows(m_display, "Error"))
        << "no box showed (SDL's X11 box needs the fonts of xfonts-base); shown: "
        << testing::PrintToString(ShownWindows(m_display)) << "; the game's output: " << Contents(output);
    const std::vector<pid_t> started = ChildrenOf(game.Pid());
    ASSERT_FALSE(started.empty());

    for (int signal : GetParam().signals)
        game.Signal(signal);
    const int status = game.WaitForExit(kLimit);
    EXPECT_THAT(GetParam().statuses, testing::Contains(status));
    // The box went unanswered: its text is not lost.
    if (status == 1) {
        EXPECT_THAT(Contents(output), testing::StartsWith("Error: Could not open file"));
    }
    for (pid_t child : started)
        // 0 while it runs; then its pid here, or -1 where the game reaped it.
        EXPECT_TRUE(WaitUntil([child] { return waitpid(child, nullptr, WNOHANG) != 0; }))
            << "process " << child << " outlived the game";
    EXPECT_TRUE(WaitUntil([&] { return ShownWindows(m_display).empty(); }))
        << "still shown: " << testing::PrintToString(ShownWindows(m_display));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ErrorBoxUnderX,
    testing::Values(Requests{"OneSigterm", {SIGTERM}, {1}},
                    // One sender's at once, as a script's `kill PID; kill PID`: one request.
                    Requests{"TwoSigterms", {SIGTERM, SIGTERM}, {1}},
                    // The second ends the game by its signal, unless the first has ended it already.
                    Requests{"ASecondRequest", {SIGTERM, SIGINT}, {1, -1}}, Requests{"Sigkill", {SIGKILL}, {-1}}),
    [](const testing::TestParamInfo<Requests>& info) { return std::string(info.param.name); });

}  // namespace
