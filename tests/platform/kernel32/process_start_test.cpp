// Whatever a program of the platform is started with, its own code finds its standard streams
// open, on /dev/null where they were closed, so that no file or connection it opens takes one of
// them; and a write to a pipe whose reader has gone fails rather than ending the program (SIGPIPE
// is ignored), though it was started with SIGPIPE at its default, as a shell starts it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/program.h"
#include "support/run_program.h"

namespace {

struct Start {
    const char* name;
    const char* redirections;  // of the program's streams, as a shell gives them
    const char* report;        // a pattern of what it finds
};

void PrintTo(const Start& start, std::ostream* out)
{
    *out << start.name;
}

class ProcessStart : public testing::TestWithParam<Start> {};

TEST_P(ProcessStart, FindsItsStandardStreamsOpenAndAWriteToABrokenPipeFails)
{
    const std::filesystem::path report =
        std::filesystem::temp_directory_path() / ("standard_streams_" + std::to_string(::getpid()));
    // Run as a shell runs it, started with SIGPIPE at its default.
    const testsupport::ProgramResult result = testsupport::RunProgram(
        std::string("{ '" STANDARD_STREAMS "' '") + report.string() + "' " + GetParam().redirections + "; }");
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_THAT(testsupport::Contents(report), testing::MatchesRegex(GetParam().report));
    std::filesystem::remove(report);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, ProcessStart,
    testing::Values(Start{"AllOpen", "</dev/zero",
                          "^/dev/zero\npipe:\\[[0-9]+\\]\npipe:\\[[0-9]+\\]\na write to a pipe nobody reads fails\n$"},
                    // As `program 2>&-` starts it.
                    Start{"StderrClosed", "</dev/zero 2>&-",
                          "^/dev/zero\npipe:\\[[0-9]+\\]\n/dev/null\na write to a pipe nobody reads fails\n$"},
                    Start{"AllClosed", "<&- >&- 2>&-",
                          "^/dev/null\n/dev/null\n/dev/null\na write to a pipe nobody reads fails\n$"}),
    [](const testing::TestParamInfo<Start>& info) { return std::string(info.param.name); });

}  // namespace
