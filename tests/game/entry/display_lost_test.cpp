// The display that goes away under the game (its X server ends, or the connection to it breaks)
// ends it with exit code 1 and one line naming the display, at any moment, from whichever thread
// meets it; a save being written is finished first, and the save reads whole afterwards. The test
// hooks break the connection to an X server of the test's own at named frames, from the game's
// thread and from the window host, or as the save's data is synced (which they hold meanwhile);
// one test ends the server itself in play. The save is whole even where stderr is a pipe that nobody
// reads any more. Skipped where no X server can be started (Xvfb).

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game_run.h"
#include "services/save_data/save_game_data.h"
#include "small_display.h"
#include "support/program.h"
#include "support/x_server.h"
#include "talvenor_script.h"

namespace {

namespace fs = std::filesystem;

using namespace std::chrono_literals;
using namespace talvenor_script;

// The first level is in play here, the dog walking; paused from the frame after.
constexpr int in_play = level + 60;
constexpr int paused = in_play + 40;

std::string paused_in_the_first_level()
{
    return to_the_first_level() + hold("wd", level + 10, in_play) + press("escape", in_play);
}

class DisplayLost : public game_run::GameRun {
protected:
    void SetUp() override
    {
        GameRun::SetUp();
        if (!m_server.Started())
            GTEST_SKIP() << "no X server of the test's own (Xvfb)";
        // The first slot is new: the game saves it once its animal and coat are chosen.
        start_from(SAVE_FIXTURE_FOLDER);
    }

    // The environment of a run on the test's own X server, under the script after its "1 focus",
    // with the settings given.
    std::vector<std::string> environment(const std::string& script, const std::vector<std::string>& settings)
    {
        std::ofstream(m_dir / "script.txt") << "1 focus\n" << script;
        std::vector<std::string> variables = {"DISPLAY=" + m_server.Name(),
                                              "SDL_VIDEODRIVER=x11",
                                              "SDL_AUDIODRIVER=dummy",
                                              testsupport::kProgramSanitizerOptions,
                                              std::string("OSTREL_DISPLAY_SIZE=") + small_display,
                                              "OSTREL_RESOURCE_PATH=" DEMO_DATA_FOLDER,
                                              "OSTREL_INPUT_SCRIPT=" + (m_dir / "script.txt").string()};
        variables.insert(variables.end(), settings.begin(), settings.end());
        return variables;
    }

    std::string line() const { return "Error: lost the connection to the display " + m_server.Name() + "\n"; }

    // The slot was saved as the game ended, and nothing of a write is left beside the save.
    void expect_the_slot_saved_whole()
    {
        for (const fs::directory_entry& entry : fs::directory_iterator(m_saved_games.SavedGames()))
            EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos) << entry.path();
        ASSERT_NO_FATAL_FAILURE(read_the_save());
        EXPECT_FALSE(tal::slot_is_new(tal::get_save_slot(0)));
    }

    testsupport::XServer m_server;
};

struct Moment {
    const char* name;
    std::string script;
    std::string broken;  // OSTREL_BREAK_DISPLAY
    std::string held;    // OSTREL_HOLD_SYNC
};

void PrintTo(const Moment& moment, std::ostream* out)
{
    *out << moment.name;
}

class DisplayLostAt : public DisplayLost, public testing::WithParamInterface<Moment> {};

TEST_P(DisplayLostAt, EndsTheGameInOneLineWithAnySaveWhole)
{
    std::string command;
    for (const std::string& variable : environment(
             GetParam().script, {"OSTREL_BREAK_DISPLAY=" + GetParam().broken, "OSTREL_HOLD_SYNC=" + GetParam().held}))
        command += variable + " ";
    const testsupport::ProgramResult result = testsupport::RunProgram(command + "timeout -s KILL 300 " TALVENOR);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, line());
    // Only a save on its way to the disk as the display goes can be cut short.
    if (!GetParam().held.empty())
        expect_the_slot_saved_whole();
}

INSTANTIATE_TEST_SUITE_P(
    Moments, DisplayLostAt,
    testing::Values(
        Moment{"InPlayOnTheGameThread", into_the_first_level(), "present@" + std::to_string(in_play), ""},
        Moment{"InPlayOnTheWindowHost", into_the_first_level(), "events@" + std::to_string(in_play), ""},
        Moment{"PausedOnTheGameThread", paused_in_the_first_level(), "present@" + std::to_string(paused), ""},
        Moment{"PausedOnTheWindowHost", paused_in_the_first_level(), "events@" + std::to_string(paused), ""},
        // The slot's save, as its coat is chosen, is held on its way to the disk.
        Moment{"WhileTheSaveIsWritten", into_the_hub(), "events@sync", "1500"}),
    [](const testing::TestParamInfo<Moment>& info) { return std::string(info.param.name); });

TEST_F(DisplayLost, WhileTheSaveIsWrittenWithStderrAPipeNobodyReads)
{
    std::string command;
    for (const std::string& variable :
         environment(into_the_hub(), {"OSTREL_BREAK_DISPLAY=events@sync", "OSTREL_HOLD_SYNC=1500"}))
        command += variable + " ";
    // The pipe's reader ends at once, long before the game says anything.
    const testsupport::ProgramResult result =
        testsupport::RunProgram("{ " + command + "timeout -s KILL 300 " TALVENOR "; echo $? >" +
                                (m_dir / "status").string() + "; } 2>&1 | true");
    EXPECT_EQ(result.output, "");
    std::ostringstream status;
    status << std::ifstream(m_dir / "status").rdbuf();
    EXPECT_EQ(status.str(), "1\n");
    expect_the_slot_saved_whole();
}

TEST_F(DisplayLost, WhenItsServerEndsInPlay)
{
    const fs::path output = m_dir / "output.txt";
    testsupport::Program game(TALVENOR, {},
                              environment(into_the_first_level(), {"OSTREL_CAPTURE_DIR=" + (m_dir / "frames").string(),
                                                                   "OSTREL_CAPTURE_FRAMES=" + std::to_string(in_play)}),
                              output);
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(testsupport::WaitForFile(frame_file(in_play), 300s));
    m_server.End(SIGTERM);
    EXPECT_EQ(game.WaitForExit(60s), 1);
    std::ostringstream said;
    said << std::ifstream(output).rdbuf();
    EXPECT_EQ(said.str(), line());
}

}  // namespace
