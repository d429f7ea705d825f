// The program's end, whatever made it (tested with what makes it: the display, quit requests),
// comes in a bounded time even where its line cannot be written.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "user32/program_end.h"

namespace {

// stderr a pipe that is full and that nobody empties, as a terminal whose output is stopped.
TEST(ProgramEnd, HeldWritingItsLineEndsByTheAlarm)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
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
            platform::user32::EndProgram("Error: the line that cannot be written", 3);
        },
        testing::KilledBySignal(SIGALRM), "");
}

}  // namespace
