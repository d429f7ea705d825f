// Ctrl+C or SIGTERM while the game starts, or later, ends it as the window's close does: exit code
// 0, no error, the save as it was. A second request ends it at once. The signals are raised by the
// test hooks at named steps of the start, so that no run depends on the machine's speed.

#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "support/run_program.h"
#include "support/saved_games_folder.h"
#include "talvenor_script.h"

namespace {

namespace fs = std::filesystem;

struct QuitMoment {
    const char* name;
    std::string raised;  // the test hook's OSTREL_RAISE
    int status;          // as the shell reports it
};

void PrintTo(const QuitMoment& moment, std::ostream* out)
{
    *out << moment.name;
}

std::map<fs::path, std::string> saves_in(const fs::path& folder)
{
    std::map<fs::path, std::string> saves;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".svd") {
            std::ifstream in(entry.path(), std::ios::binary);
            saves[entry.path().filename()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    return saves;
}

class QuitRequestWhileTheGameRuns : public testing::TestWithParam<QuitMoment> {};

TEST_P(QuitRequestWhileTheGameRuns, EndsItAsTheCloseDoesAndKeepsTheSave)
{
    const testsupport::SavedGamesFolder saved_games;
    fs::create_directories(saved_games.SavedGames());
    for (const fs::directory_entry& entry : fs::directory_iterator(SAVE_FIXTURE_FOLDER))
        fs::copy_file(entry.path(), saved_games.SavedGames() / entry.path().filename());
    const std::map<fs::path, std::string> saved = saves_in(saved_games.SavedGames());
    ASSERT_FALSE(saved.empty());
    // The script makes the frames count as on any machine, so that the title is up at its frame.
    const fs::path script = saved_games.Root() / "script.txt";
    std::ofstream(script) << "1 focus\n";

    const testsupport::ProgramResult result = testsupport::RunProgram(
        "OSTREL_RAISE=" + GetParam().raised + " OSTREL_INPUT_SCRIPT=" + script.string() + " " +
        testsupport::kProgramSanitizerOptions +
        " SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OSTREL_RESOURCE_PATH=" DEMO_DATA_FOLDER
        " timeout -s KILL 300 " TALVENOR);
    EXPECT_EQ(result.status, GetParam().status) << result.output;
    EXPECT_EQ(result.output, "");
    EXPECT_TRUE(saves_in(saved_games.SavedGames()) == saved) << "the save is not as it was";
}

INSTANTIATE_TEST_SUITE_P(Moments, QuitRequestWhileTheGameRuns,
                         testing::Values(
                             // Closed by the window's default procedure, it would be gone before its swap chain.
                             QuitMoment{"BeforeTheWindowHasItsProcedure", "INT@window", 0},
                             // Closed by the default procedure, the game would run on without a window.
                             QuitMoment{"AfterTheSwapChain", "TERM@swap-chain", 0},
                             QuitMoment{"OnTheTitle", "INT@" + std::to_string(talvenor_script::title), 0},
                             // As `timeout` sends it: to the game, then to its group, the game in it.
                             QuitMoment{"OneRequestDeliveredTwice",
                                        "TERM@" + std::to_string(talvenor_script::title) + ",TERM@" +
                                            std::to_string(talvenor_script::title),
                                        0},
                             QuitMoment{"TwiceWhileItStarts", "TERM@video,INT@window", 128 + SIGINT}),
                         [](const testing::TestParamInfo<QuitMoment>& info) { return std::string(info.param.name); });

}  // namespace
