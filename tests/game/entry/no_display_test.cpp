// The game started where no display can be opened (over ssh, in a container) ends at once with exit
// code 1, saying so and how to run it, rather than running on unseen for as long as it is left. A
// test hook, or the offscreen driver asked for, still runs it without a display.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_program.h"
#include "support/saved_games_folder.h"

namespace {

namespace fs = std::filesystem;

const fs::path& program()
{
    static const fs::path path = fs::canonical(TALVENOR);
    return path;
}

// The game started from its own folder, as ./run starts it, with neither a display nor a data
// folder named: it finds the demo data from there. A game that runs on is killed at the limit
// (status 137), whatever it is doing then.
testsupport::ProgramResult start_without_a_display(const std::string& environment, int seconds)
{
    return testsupport::RunProgram(
        "cd " + program().parent_path().string() +
        " && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER -u OSTREL_RESOURCE_PATH "
        "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy " +
        environment + " timeout -s KILL " + std::to_string(seconds) + " ./" + program().filename().string());
}

struct Start {
    const char* name;
    const char* environment;  // settings for the shell, the display's variables unset before
    int status;
    const char* output;  // what the output says, "<folder>" standing for the game's folder
    bool all = false;    // and nothing else
    int seconds = 120;
};

void PrintTo(const Start& start, std::ostream* out)
{
    *out << start.name;
}

class WithoutADisplay : public testing::TestWithParam<Start> {};

TEST_P(WithoutADisplay, TheGameEndsAtOnceUnlessAskedToRunHeadless)
{
    const testsupport::SavedGamesFolder saved_games;
    const testsupport::ProgramResult result = start_without_a_display(GetParam().environment, GetParam().seconds);
    EXPECT_EQ(result.status, GetParam().status) << result.output;
    std::string expected = GetParam().output;
    if (const std::size_t at = expected.find("<folder>"); at != std::string::npos)
        expected.replace(at, std::string("<folder>").size(), program().parent_path().string());
    if (GetParam().all)
        EXPECT_EQ(result.output, expected);
    else
        EXPECT_NE(result.output.find(expected), std::string::npos) << result.output;
}

INSTANTIATE_TEST_SUITE_P(
    Display, WithoutADisplay,
    testing::Values(
        Start{"NothingSet", "", 1,
              "Error: There is no display to show the window on: DISPLAY and WAYLAND_DISPLAY are not set.\n"
              "Run talvenor in a desktop session, or under a virtual X server: cd <folder> && xvfb-run -a ./talvenor\n",
              true},
        Start{"DisplayEmpty", "DISPLAY=", 1,
              "Error: There is no display to show the window on: DISPLAY is empty and WAYLAND_DISPLAY is not set.\n"},
        Start{"DisplayNamingNoServer", "DISPLAY=:4093", 1,
              "Error: There is no display to show the window on: DISPLAY=\":4093\" cannot be opened.\n"},
        Start{"DriverEmpty", "SDL_VIDEODRIVER=", 1,
              "Error: There is no display to show the window on: DISPLAY and WAYLAND_DISPLAY are not set.\n"},
        Start{"X11AskedFor", "SDL_VIDEODRIVER=x11", 1,
              "Error: There is no display to show the window on: the video driver that SDL_VIDEODRIVER asks for, "
              "\"x11\", finds none (DISPLAY and WAYLAND_DISPLAY are not set).\n"
              "Run talvenor in a desktop session, or under a virtual X server: cd <folder> && xvfb-run -a ./talvenor\n",
              true},
        // The driver asked for in the profile would pass the virtual X server by. (Wayland's own
        // library complains of XDG_RUNTIME_DIR first.)
        Start{"WaylandAskedFor", "SDL_VIDEODRIVER=wayland", 1,
              "Error: There is no display to show the window on: the video driver that SDL_VIDEODRIVER asks for, "
              "\"wayland\", finds none (DISPLAY and WAYLAND_DISPLAY are not set).\n"
              "Run talvenor in a desktop session, or under a virtual X server: "
              "cd <folder> && SDL_VIDEODRIVER=x11 xvfb-run -a ./talvenor\n"},
        Start{"KmsdrmAskedFor", "SDL_VIDEODRIVER=kmsdrm", 1,
              "Error: There is no display to show the window on: the video driver that SDL_VIDEODRIVER asks for, "
              "\"kmsdrm\", finds none (DISPLAY and WAYLAND_DISPLAY are not set).\n"},
        // Runs on unseen, as asked, until the limit ends it.
        Start{"OffscreenAskedFor", "SDL_VIDEODRIVER=offscreen", 137, "", false, 5},
        Start{"UnderATestHook", "OSTREL_CLOSE_AFTER_FRAMES=30", 0, ""},
        Start{"UnderATestHookWithTheDriverEmpty", "SDL_VIDEODRIVER= OSTREL_CLOSE_AFTER_FRAMES=30", 0, ""}),
    [](const testing::TestParamInfo<Start>& info) { return std::string(info.param.name); });

// Over ssh the player is told a command to type; typed in another folder, under a virtual X
// server, it must start the game as it was started, finding its data.
TEST(WithoutADisplay, TheCommandTheGameSuggestsRunsItFromAnyFolder)
{
    if (testsupport::RunProgram("command -v xvfb-run").status != 0)
        GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps installs it)";
    const testsupport::SavedGamesFolder saved_games;
    const testsupport::ProgramResult refusal = start_without_a_display("", 120);
    ASSERT_EQ(refusal.status, 1) << refusal.output;
    const std::string lead = "under a virtual X server: ";
    const std::size_t from = refusal.output.find(lead);
    ASSERT_NE(from, std::string::npos) << refusal.output;
    const std::string command =
        refusal.output.substr(from + lead.size(), refusal.output.find('\n', from) - from - lead.size());

    const fs::path typed = saved_games.Root() / "typed";
    std::ofstream(typed) << command << "\n";
    const fs::path frames = saved_games.Root() / "frames";
    const testsupport::ProgramResult run = testsupport::RunProgram(
        "cd " + saved_games.Root().string() +
        " && env -u SDL_VIDEODRIVER -u OSTREL_RESOURCE_PATH ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy "
        "OSTREL_CLOSE_AFTER_FRAMES=30 OSTREL_CAPTURE_FRAMES=30 OSTREL_CAPTURE_DIR=" +
        frames.string() + " timeout 300 sh typed");
    EXPECT_EQ(run.status, 0) << command << "\n" << run.output;
    EXPECT_TRUE(fs::exists(frames / "frame_000030.png")) << command << "\n" << run.output;
}

}  // namespace
