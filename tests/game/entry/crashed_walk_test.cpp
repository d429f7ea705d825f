// A walk that crashes says how: the signal, and the stack of the game's thread down to the level's
// step that crashed. Under AddressSanitizer that is its own report; without it, the tests' crash
// report (tests/support/crash_report), whose stack RunProgram names. The signal still ends the
// program as it would have.

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "campaign/world_1_scripts.h"
#include "level_walk_run.h"

namespace {

using talvenor_script::walked_level;

struct crash_case {
    const char* request;  // LEVEL_WALK_CRASH
    int signal;
    const char* sanitizer_report;
    const char* crash_report;
};

void PrintTo(const crash_case& crash, std::ostream* out)
{
    *out << crash.request;
}

class CrashedWalk : public testing::TestWithParam<crash_case> {};

TEST_P(CrashedWalk, ReportsTheSignalAndTheStackOfTheStep)
{
    const crash_case& crash = GetParam();
    const testsupport::ProgramResult result = talvenor_script::walk_level(
        walked_level{"11.vol", "Level_HoppelHouse_01.lvl.scene", talvenor_script::hoppel_house()},
        std::string("LEVEL_WALK_CRASH=") + crash.request);
    // The walk got to its level before the crash.
    EXPECT_NE(result.output.find("step 0: at"), std::string::npos) << result.output;
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(result.status, 1) << result.output;
    const std::size_t report = result.output.find(crash.sanitizer_report);
#else
    EXPECT_EQ(result.status, 128 + crash.signal) << result.output;
    const std::size_t report = result.output.find(crash.crash_report);
#endif
    ASSERT_NE(report, std::string::npos) << result.output;
    const std::size_t hook = result.output.find("level_walk::crash_if_asked", report);
    ASSERT_NE(hook, std::string::npos) << result.output;
    EXPECT_NE(result.output.find("tal::level_context::step", hook), std::string::npos) << result.output;
}

INSTANTIATE_TEST_SUITE_P(
    Crashes, CrashedWalk,
    testing::Values(crash_case{"abort@30", SIGABRT, "AddressSanitizer: ABRT", "level_walk caught SIGABRT (signal 6)"},
                    crash_case{"fault@30", SIGSEGV, "AddressSanitizer: SEGV", "level_walk caught SIGSEGV (signal 11)"}),
    [](const testing::TestParamInfo<crash_case>& info) { return info.param.signal == SIGABRT ? "Abort" : "Fault"; });

}  // namespace
