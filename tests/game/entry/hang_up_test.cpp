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
#include <string>
#include <thread>

#include "game_run.h"
#include "support/program.h"
#include "talvenor_script.h"

namespace {

using namespace std::chrono_literals;

// The limits only keep a failing test from hanging.
constexpr auto kLimit = 300s;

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
    testsupport::Program game(TALVENOR, {}, headless(talvenor_script::into_the_hub(), {"OSTREL_HOLD_SYNC=4000"}),
                              ::ptsname(terminal), true);
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return writing_a_save(); }, kLimit)) << "no save was written";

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
    expect_the_first_slot_saved_whole();
}

INSTANTIATE_TEST_SUITE_P(HangUps, HangUp,
                         testing::Values(HangUps{"Once", false},
                                         // The shell the terminal hung up passes it on to its jobs.
                                         HangUps{"Twice", true}),
                         [](const testing::TestParamInfo<HangUps>& info) { return std::string(info.param.name); });

}  // namespace
