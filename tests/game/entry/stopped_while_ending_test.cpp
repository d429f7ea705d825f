// A game asked to end while a save is on its way to the disk, then stopped (Ctrl+Z, a debugger)
// for longer than a request is given to end it, and continued: the time it was stopped does not
// count, and it ends as the request ends it, with exit code 0, nothing said and the save whole.
// The test hooks hold the save's sync; the test stops the game once its quit watch is counting.

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/syscall.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "game_run.h"
#include "support/program.h"
#include "talvenor_script.h"

namespace {

using namespace std::chrono_literals;

// The limits only keep a failing test from hanging.
constexpr auto kLimit = 300s;

std::string first_line(const std::string& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// Whether the process's quit watch counts toward its limit: its thread waits with a time limit
// (a futex wait whose timeout argument is set), where it waited for a request without one.
bool quit_watch_counting(pid_t process)
{
    const std::string tasks = "/proc/" + std::to_string(process) + "/task/";
    DIR* folder = opendir(tasks.c_str());
    if (folder == nullptr)
        return false;
    bool counting = false;
    while (const dirent* task = readdir(folder)) {
        if (first_line(tasks + task->d_name + "/comm") != "QuitWatch")
            continue;
        std::istringstream call(first_line(tasks + task->d_name + "/syscall"));
        long number = -1;
        std::string address, operation, value, timeout;
        call >> number >> address >> operation >> value >> timeout;
        counting = number == SYS_futex && !timeout.empty() && timeout != "0x0";
    }
    closedir(folder);
    return counting;
}

bool stopped(pid_t process)
{
    // "<pid> (<name>) <state> ...": the name may hold spaces, never a ") ".
    const std::string stat = first_line("/proc/" + std::to_string(process) + "/stat");
    const std::size_t name_end = stat.rfind(") ");
    return name_end != std::string::npos && stat.compare(name_end + 2, 1, "T") == 0;
}

class StoppedWhileEnding : public game_run::GameRun {};

TEST_F(StoppedWhileEnding, TheGameEndsAsTheRequestDoesOnceContinued)
{
    // The first slot is new: the game saves it once its animal and coat are chosen.
    start_from(SAVE_FIXTURE_FOLDER);
    testsupport::Program game(TALVENOR, {}, headless(talvenor_script::into_the_hub(), {"OSTREL_HOLD_SYNC=3000"}),
                              m_dir / "output.txt");
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return writing_a_save(); }, kLimit)) << "no save was written";

    game.Signal(SIGTERM);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return quit_watch_counting(game.Pid()); }, kLimit))
        << "the request was not taken";
    game.Signal(SIGSTOP);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return stopped(game.Pid()); }, kLimit));
    // Stopped for longer than a request is given to end the game.
    std::this_thread::sleep_for(11s);
    game.Signal(SIGCONT);

    EXPECT_EQ(game.WaitForExit(60s), 0);
    EXPECT_EQ(testsupport::Contents(m_dir / "output.txt"), "");
    expect_the_first_slot_saved_whole();
}

}  // namespace
