// What every program of the content kit shares: asked for help it prints its usage and
// succeeds; option values are read whole.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "command_line/CommandLine.h"
#include "support/run_program.h"

namespace {

TEST(KitPrograms, HelpPrintsTheUsageAndSucceeds)
{
    for (const char* program : {KIT_PROGRAMS}) {
        for (const char* option : {"--help", "-h"}) {
            const testsupport::ProgramResult result =
                testsupport::RunProgram(std::string(program) + " " + option + " 2>/dev/null");
            EXPECT_EQ(result.status, 0) << program << " " << option;
            EXPECT_THAT(result.output, testing::StartsWith("usage: ")) << program << " " << option;
        }
    }
}

TEST(KitCommandLine, NumbersAreReadWhole)
{
    EXPECT_EQ(tools::ParseCount("--n", "0"), 0u);
    EXPECT_EQ(tools::ParseCount("--n", "4294967295"), 4294967295u);
    EXPECT_DOUBLE_EQ(tools::ParseNumber("--v", "-0.5"), -0.5);
    EXPECT_DOUBLE_EQ(tools::ParseNumber("--v", "2e1"), 20.0);
    for (const char* bad : {"", "x", "12x", "-1", "+3", " 7", "4294967296", "99999999999999999999999"})
        EXPECT_THROW(tools::ParseCount("--n", bad), tools::xUsage) << '"' << bad << '"';
    for (const char* bad : {"", "x", "1.5.2", "nan", "inf", "1e999"})
        EXPECT_THROW(tools::ParseNumber("--v", bad), tools::xUsage) << '"' << bad << '"';
    try {
        tools::ParseNumber("--pitch", "fast");
        FAIL();
    } catch (const tools::xUsage& error) {
        EXPECT_STREQ(error.what(), "--pitch needs a number, not \"fast\"");
    }
}

}  // namespace
