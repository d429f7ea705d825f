// The game started where no display can be opened (over ssh, in a container) ends at once with exit
// code 1, saying so and how to run it, rather than running on unseen for as long as it is left.
// It is started from its own folder, as ./run starts it, and the command it suggests names it in
// full, so that it works wherever it is typed. A test hook (or an explicit SDL_VIDEODRIVER, as
// every other test gives) still runs it without a display.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_program.h"
#include "support/saved_games_folder.h"

namespace {

struct Start {
    const char* name;
    const char* environment;  // settings for the shell, the display's variables unset before
    int status;
    const char* output;  // what the output says, "<program>" standing for the game's full path
    bool all = false;    // and nothing else
};

void PrintTo(const Start& start, std::ostream* out)
{
    *out << start.name;
}

class WithoutADisplay : public testing::TestWithParam<Start> {};

TEST_P(WithoutADisplay, TheGameEndsAtOnceUnlessAskedToRunHeadless)
{
    const testsupport::SavedGamesFolder saved_games;
    // The limit turns a game that runs on into a failure (status 124) rather than a hang.
    const std::filesystem::path program = std::filesystem::canonical(TALVENOR);
    const testsupport::ProgramResult result = testsupport::RunProgram(
        "cd " + program.parent_path().string() +
        " && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 "
        "SDL_AUDIODRIVER=dummy OSTREL_RESOURCE_PATH=" DEMO_DATA_FOLDER " " +
        GetParam().environment + " timeout 120 ./" + program.filename().string());
    EXPECT_EQ(result.status, GetParam().status) << result.output;
    std::string expected = GetParam().output;
    if (const std::size_t at = expected.find("<program>"); at != std::string::npos)
        expected.replace(at, std::string("<program>").size(), program.string());
    if (GetParam().all)
        EXPECT_EQ(result.output, expected);
    else
        EXPECT_NE(result.output.find(expected), std::string::npos) << result.output;
}

INSTANTIATE_TEST_SUITE_P(
    Display, WithoutADisplay,
    testing::Values(Start{"NoneSet", "", 1,
                          "Error: There is no display to show the window on: DISPLAY and WAYLAND_DISPLAY are not set.\n"
                          "Run talvenor in a desktop session, or under a virtual X server: xvfb-run -a <program>\n",
                          true},
                    Start{"OneThatCannotBeOpened", "DISPLAY=:4093", 1,
                          "Error: There is no display to show the window on: DISPLAY=\":4093\" cannot be opened.\n"},
                    Start{"UnderATestHook", "OSTREL_CLOSE_AFTER_FRAMES=30", 0, ""}),
    [](const testing::TestParamInfo<Start>& info) { return std::string(info.param.name); });

}  // namespace
