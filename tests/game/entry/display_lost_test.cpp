// What happens to the game's display from outside ends it soundly, at any moment, from whichever
// thread meets it: the display lost (its X server ends, or the connection to it breaks) or its
// window destroyed by another client ends it with exit code 1 and one line naming the display; a
// save being written is finished first, and reads whole afterwards, even where stderr is a pipe
// that nobody reads any more; where stderr is a full pipe that nobody empties, the game ends all
// the same. Once the game has been asked to end (a quit request, its close box), a display that
// goes with it is part of that end. A display that stops answering keeps a request from ending the
// game only so long. The test hooks break the connection to an X server of the test's own, or
// destroy the window, at named frames, from the game's thread and from the window host, or as the
// save's data is synced (which they hold meanwhile); other tests end or stop the server itself.
// Skipped where no X server can be started (Xvfb).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game_run.h"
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

    // The game under the script and settings, as a shell runs it.
    std::string command(const std::string& script, const std::vector<std::string>& settings)
    {
        std::string command;
        for (const std::string& variable : environment(script, settings))
            command += variable + " ";
        return command + "timeout -s KILL 300 " TALVENOR;
    }

    // Starts the game under the script and returns once the frame of that number is presented
    // (and kept, so that the test can tell), its output kept for said().
    void play_until(const std::string& script, int frame)
    {
        m_game = std::make_unique<testsupport::Program>(
            TALVENOR, std::vector<std::string>{},
            environment(script, {"OSTREL_CAPTURE_DIR=" + (m_dir / "frames").string(),
                                 "OSTREL_CAPTURE_FRAMES=" + std::to_string(frame)}),
            m_dir / "output.txt");
        ASSERT_TRUE(m_game->Started());
        ASSERT_TRUE(testsupport::WaitForFile(frame_file(frame), 300s));
    }

    std::string said() const { return testsupport::Contents(m_dir / "output.txt"); }

    testsupport::XServer m_server;
    // Ended before its server.
    std::unique_ptr<testsupport::Program> m_game;
};

const std::string lost = "^Error: lost the connection to the display {display}\n$";
// Which request the server refuses first, and on which thread, depends on what the game was doing.
const std::string refused = "^Error: the display {display} refused a request: [^\n]+\n$";

struct Moment {
    const char* name;
    std::string script;
    std::vector<std::string> hooks;
    int status;        // as the shell reports it
    std::string said;  // a pattern of all the game writes
    bool saving;       // the slot's save is on its way to the disk as it happens
};

void PrintTo(const Moment& moment, std::ostream* out)
{
    *out << moment.name;
}

class DisplayLostAt : public DisplayLost, public testing::WithParamInterface<Moment> {};

TEST_P(DisplayLostAt, EndsTheGameSoundly)
{
    const testsupport::ProgramResult result = testsupport::RunProgram(command(GetParam().script, GetParam().hooks));
    EXPECT_EQ(result.status, GetParam().status) << result.output;
    EXPECT_THAT(result.output, testing::MatchesRegex(m_server.Naming(GetParam().said)));
    if (GetParam().saving)
        expect_the_first_slot_saved_whole();
}

std::string at(int frame)
{
    return "@" + std::to_string(frame);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, DisplayLostAt,
    testing::Values(
        Moment{
            "InPlayOnTheGameThread", into_the_first_level(), {"OSTREL_BREAK_DISPLAY=present" + at(in_play)}, 1, lost},
        Moment{"InPlayOnTheWindowHost", into_the_first_level(), {"OSTREL_BREAK_DISPLAY=events" + at(in_play)}, 1, lost},
        Moment{"PausedOnTheGameThread",
               paused_in_the_first_level(),
               {"OSTREL_BREAK_DISPLAY=present" + at(paused)},
               1,
               lost},
        Moment{"PausedOnTheWindowHost",
               paused_in_the_first_level(),
               {"OSTREL_BREAK_DISPLAY=events" + at(paused)},
               1,
               lost},
        // The slot's save, as its coat is chosen, is held on its way to the disk.
        Moment{"WhileTheSaveIsWritten",
               into_the_hub(),
               {"OSTREL_BREAK_DISPLAY=events@sync", "OSTREL_HOLD_SYNC=1500"},
               1,
               lost,
               true},
        Moment{"WindowDestroyedAtTheTitle", "", {"OSTREL_BREAK_DISPLAY=window" + at(title)}, 1, refused},
        Moment{
            "WindowDestroyedInPlay", into_the_first_level(), {"OSTREL_BREAK_DISPLAY=window" + at(in_play)}, 1, refused},
        Moment{"WindowDestroyedPaused",
               paused_in_the_first_level(),
               {"OSTREL_BREAK_DISPLAY=window" + at(paused)},
               1,
               refused},
        // One Ctrl+C ends the game and the X server it runs on (`xvfb-run`): the end is the request's.
        Moment{"AfterAQuitRequest",
               "",
               {"OSTREL_RAISE=INT" + at(title), "OSTREL_BREAK_DISPLAY=events" + at(title)},
               0,
               "^$"},
        // The window's close box, and the display gone as the game closes: the end is the close's.
        Moment{"AfterTheCloseBoxOnTheGameThread",
               "",
               {"OSTREL_CLOSE_AFTER_FRAMES=" + std::to_string(title), "OSTREL_BREAK_DISPLAY=present" + at(title + 1)},
               0,
               "^$"},
        Moment{"AfterTheCloseBoxOnTheWindowHost",
               "",
               {"OSTREL_CLOSE_AFTER_FRAMES=" + std::to_string(title), "OSTREL_BREAK_DISPLAY=events" + at(title + 1)},
               0,
               "^$"}),
    [](const testing::TestParamInfo<Moment>& info) { return std::string(info.param.name); });

TEST_F(DisplayLost, WhileTheSaveIsWrittenWithStderrAPipeNobodyReads)
{
    // The pipe's reader ends at once, long before the game says anything.
    const testsupport::ProgramResult result = testsupport::RunProgram(
        "{ " + command(into_the_hub(), {"OSTREL_BREAK_DISPLAY=events@sync", "OSTREL_HOLD_SYNC=1500"}) + "; echo $? >" +
        (m_dir / "status").string() + "; } 2>&1 | true");
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(testsupport::Contents(m_dir / "status"), "1\n");
    expect_the_first_slot_saved_whole();
}

// A log reader that hangs: stdout and stderr a pipe that is full and that nobody empties. The game
// cannot write its line, and ends all the same, as a lost display ends it.
TEST_F(DisplayLost, WithStderrAFullPipeNobodyReads)
{
    const fs::path log = m_dir / "log";
    ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
    const int reader = ::open(log.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const char block[4096] = {};
    while (::write(reader, block, sizeof block) > 0) {
    }
    testsupport::Program game(TALVENOR, {}, environment("", {"OSTREL_BREAK_DISPLAY=present" + at(title)}), log);
    ASSERT_TRUE(game.Started());
    EXPECT_EQ(game.WaitForExit(60s), 1) << "ended by signal " << game.EndedBySignal();
    ::close(reader);
}

TEST_F(DisplayLost, WhenItsServerEndsInPlay)
{
    ASSERT_NO_FATAL_FAILURE(play_until(into_the_first_level(), in_play));
    m_server.End(SIGTERM);
    EXPECT_EQ(m_game->WaitForExit(60s), 1);
    EXPECT_THAT(said(), testing::MatchesRegex(m_server.Naming(lost)));
}

// Ctrl+C in the terminal of `xvfb-run` reaches the game and its X server at once: the server goes
// while the game is closing, and the game ends as the request ends it.
TEST_F(DisplayLost, WhenOneCtrlCEndsItAndItsServer)
{
    ASSERT_NO_FATAL_FAILURE(play_until("", title));
    m_game->Signal(SIGINT);
    m_server.End(SIGINT);
    EXPECT_EQ(m_game->WaitForExit(60s), 0);
    EXPECT_EQ(said(), "");
}

// The game waits for a server that answers nobody any more, and the request cannot reach its
// window: the request ends it all the same, in 10 seconds.
TEST_F(DisplayLost, WhenItsServerStopsInPlayOneRequestEndsIt)
{
    ASSERT_NO_FATAL_FAILURE(play_until(into_the_first_level(), in_play));
    m_server.Stop();
    m_game->Signal(SIGTERM);
    EXPECT_EQ(m_game->WaitForExit(60s), -1);
    EXPECT_EQ(m_game->EndedBySignal(), SIGTERM);
    EXPECT_EQ(said(), "Error: the request to quit did not end the program within 10 seconds; ending it now\n");
}

}  // namespace
