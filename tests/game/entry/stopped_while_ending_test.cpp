// A game asked to end while a save is on its way to the disk, then stopped (Ctrl+Z, a debugger)
// for longer than a request is given to end it, and continued: the time it was stopped does not
// count, and it ends as the request ends it, with exit code 0, nothing said and the save whole. Asked
// twice, it ends by the second request's signal once the save is whole, however long it was
// stopped while it waited for it. The test hooks hold the save's sync; the test stops the game once
// it counts the time it has (its quit watch, or the end's wait for the save).

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/syscall.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

// Whether the process's quit watch counts the time it has: its thread waits with a time limit (a
// futex wait whose timeout argument is set), toward the request's limit or, once it ends the game
// itself, toward its wait for the save; it waited for a request without one.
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

// Whether the process has begun the end that a second request makes: its timer's signal, SIGALRM,
// has a handler (the game sets none otherwise).
bool ending(pid_t process)
{
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, 7, "SigCgt:") == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (SIGALRM - 1) & 1) != 0;
    return false;
}

class StoppedWhileEnding : public game_run::GameRun {
protected:
    // The game, started into a new slot, which it saves once its animal and coat are chosen; the
    // save's sync held long enough for the test to act while it waits.
    std::unique_ptr<testsupport::Program> start_saving()
    {
        start_from(SAVE_FIXTURE_FOLDER);
        auto game = std::make_unique<testsupport::Program>(
            TALVENOR, std::vector<std::string>{}, headless(talvenor_script::into_the_hub(), {"OSTREL_HOLD_SYNC=5000"}),
            m_dir / "output.txt");
        EXPECT_TRUE(game->Started());
        EXPECT_TRUE(testsupport::WaitUntil([&] { return writing_a_save(); }, kLimit)) << "no save was written";
        return game;
    }

    // Longer than a request is given to end the game, and than its end waits for a save.
    void stop_and_continue(testsupport::Program& game)
    {
        game.Signal(SIGSTOP);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return stopped(game.Pid()); }, kLimit));
        EXPECT_TRUE(writing_a_save()) << "the save was done before the game stopped";
        std::this_thread::sleep_for(12s);
        game.Signal(SIGCONT);
    }
};

TEST_F(StoppedWhileEnding, TheGameEndsAsTheRequestDoesOnceContinued)
{
    const auto game = start_saving();
    ASSERT_FALSE(HasFailure());
    game->Signal(SIGTERM);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return quit_watch_counting(game->Pid()); }, kLimit))
        << "the request was not taken";
    ASSERT_NO_FATAL_FAILURE(stop_and_continue(*game));

    EXPECT_EQ(game->WaitForExit(60s), 0);
    EXPECT_EQ(testsupport::Contents(m_dir / "output.txt"), "");
    expect_the_first_slot_saved_whole();
}

// A second Ctrl+C ends the game by its signal, once the save is on the disk.
TEST_F(StoppedWhileEnding, ASecondRequestEndsTheGameOnceTheSaveIsWhole)
{
    const auto game = start_saving();
    ASSERT_FALSE(HasFailure());
    game->Signal(SIGTERM);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return quit_watch_counting(game->Pid()); }, kLimit))
        << "the request was not taken";
    game->Signal(SIGINT);
    // The watch ends the game on its own thread, and waits there for the save.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return ending(game->Pid()) && quit_watch_counting(game->Pid()); }, kLimit))
        << "the second request did not begin the end";
    ASSERT_NO_FATAL_FAILURE(stop_and_continue(*game));

    EXPECT_EQ(game->WaitForExit(60s), -1);
    EXPECT_EQ(game->EndedBySignal(), SIGINT);
    EXPECT_EQ(testsupport::Contents(m_dir / "output.txt"), "");
    expect_the_first_slot_saved_whole();
}

}  // namespace
