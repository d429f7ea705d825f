// The terminal the game was started from hangs up (its window closed, an ssh session dropped)
// while a save is on its way to the disk: the hang-up asks the game to end, as Ctrl+C does, and the
// save is finished first, even when a second hang-up follows from the shell that the terminal hung
// up. The game runs in a session of its own on a pty, whose master the test closes while the test
// hooks hold the save's sync.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "game_run.h"
#include "services/save_data/save_game_data.h"
#include "small_display.h"
#include "support/program.h"
#include "talvenor_script.h"

namespace {

namespace fs = std::filesystem;

using namespace std::chrono_literals;

// The limits only keep a failing test from hanging.
constexpr auto kLimit = 300s;

bool writing_a_save(const fs::path& folder)
{
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.path().filename().string().find(".tmp.") != std::string::npos)
            return true;
    return false;
}

struct HangUps {
    const char* name;
    bool again;  // a second SIGHUP, from another sender, 10 ms later
};

void PrintTo(const HangUps& hang_ups, std::ostream* out)
{
    *out << hang_ups.name;
}

class HangUp : public game_run::GameRun, public testing::WithParamInterface<HangUps> {};

TEST_P(HangUp, WhileTheSaveIsWrittenEndsTheGameWithTheSaveWhole)
{
    // The first slot is new: the game saves it once its animal and coat are chosen.
    start_from(SAVE_FIXTURE_FOLDER);
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::grantpt(terminal), 0);
    ASSERT_EQ(::unlockpt(terminal), 0);
    std::ofstream(m_dir / "script.txt") << "1 focus\n" << talvenor_script::into_the_hub();
    testsupport::Program game(
        TALVENOR, {},
        {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", testsupport::kProgramSanitizerOptions,
         std::string("OSTREL_DISPLAY_SIZE=") + talvenor_script::small_display, "OSTREL_RESOURCE_PATH=" DEMO_DATA_FOLDER,
         "OSTREL_INPUT_SCRIPT=" + (m_dir / "script.txt").string(), "OSTREL_HOLD_SYNC=4000"},
        ::ptsname(terminal), true);
    ASSERT_TRUE(game.Started());
    const auto give_up = std::chrono::steady_clock::now() + kLimit;
    while (!writing_a_save(m_saved_games.SavedGames()) && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(writing_a_save(m_saved_games.SavedGames())) << "no save was written";

    ::close(terminal);
    if (GetParam().again) {
        std::this_thread::sleep_for(10ms);
        game.Signal(SIGHUP);
    }
    const int status = game.WaitForExit(60s);
    ASSERT_EQ(game.Pid(), -1) << "the game is still running";
    // The first hang-up closes the game after its save; a second ends it as soon as the save is written.
    if (GetParam().again && status != 0) {
        EXPECT_EQ(game.EndedBySignal(), SIGHUP);
    } else {
        EXPECT_EQ(status, 0);
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(m_saved_games.SavedGames()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos) << entry.path();
    ASSERT_NO_FATAL_FAILURE(read_the_save());
    EXPECT_FALSE(tal::slot_is_new(tal::get_save_slot(0)));
}

INSTANTIATE_TEST_SUITE_P(HangUps, HangUp,
                         testing::Values(HangUps{"Once", false},
                                         // The shell the terminal hung up passes it on to its jobs.
                                         HangUps{"Twice", true}),
                         [](const testing::TestParamInfo<HangUps>& info) { return std::string(info.param.name); });

}  // namespace
