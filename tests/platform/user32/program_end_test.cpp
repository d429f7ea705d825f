// The program's end, whatever made it (tested with what makes it: the display, quit requests),
// comes in a bounded time even where its line cannot be written, and with the status it was to
// end with.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "user32/program_end.h"

namespace {

// stderr a pipe that is full and that nobody empties, as a log reader that hangs.
void BlockStderr()
{
    int ends[2];
    if (::pipe(ends) != 0)
        std::_Exit(2);
    ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
    const char block[4096] = {};
    while (::write(ends[1], block, sizeof block) > 0) {
    }
    ::fcntl(ends[1], F_SETFL, 0);
    ::dup2(ends[1], STDERR_FILENO);
}

class ProgramEnd : public testing::Test {
protected:
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ProgramEnd, HeldWritingItsLineEndsWithItsExitCode)
{
    EXPECT_EXIT(
        {
            BlockStderr();
            platform::user32::EndProgram("Error: the line that cannot be written", 3);
        },
        testing::ExitedWithCode(3), "");
}

TEST_F(ProgramEnd, HeldWritingItsLineEndsByItsSignal)
{
    EXPECT_EXIT(
        {
            BlockStderr();
            platform::user32::EndProgramBySignal("Error: the line that cannot be written", SIGTERM);
        },
        testing::KilledBySignal(SIGTERM), "");
}

}  // namespace
