// After a failed run of the sanitized tests, only the tests that LeakSanitizer's own tracer failed
// run once more without the leak check: a leak, a failed assertion or any other failure stands.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/saved_games_folder.h"

namespace {

namespace fs = std::filesystem;

const std::string tracer_crash =
    "Tracer caught signal 11: addr=0x0 pc=0x7f1e2b3c sp=0x7f1e0000\n"
    "==4242==LeakSanitizer has encountered a fatal error.\n"
    "==4242==HINT: For debugging, try setting environment variable LSAN_OPTIONS=verbosity=1:log_threads=1\n";
const std::string passed = "[ RUN      ] Suite.Case\n[       OK ] Suite.Case (12 ms)\n";

struct test_run {
    std::string name;
    std::string output;
    bool failed;
};

// The build folder's logs as ctest leaves them after running the tests.
void write_logs(const fs::path& build, const std::vector<test_run>& runs)
{
    const fs::path logs = build / "Testing" / "Temporary";
    fs::create_directories(logs);
    std::ofstream all(logs / "LastTest.log");
    std::ofstream failed(logs / "LastTestsFailed.log");
    all << "Start testing: Dec 15 00:29 UTC\n----------------------------------------------------------\n";
    int number = 0;
    for (const test_run& run : runs) {
        ++number;
        const std::string count = std::to_string(number) + "/" + std::to_string(runs.size());
        all << count << " Testing: " << run.name << "\n"
            << count << " Test: " << run.name << "\n"
            << "Command: \"/build/bin/tests\" \"--gtest_filter=" << run.name << "\"\nDirectory: /build\n"
            << "\"" << run.name << "\" start time: Dec 15 00:29 UTC\nOutput:\n"
            << "----------------------------------------------------------\n"
            << run.output << "<end of output>\nTest time =   0.15 sec\n"
            << "----------------------------------------------------------\n"
            << (run.failed ? "Test Failed.\n" : "Test Passed.\n") << "\"" << run.name
            << "\" end time: Dec 15 00:29 UTC\n----------------------------------------------------------\n\n";
        if (run.failed)
            failed << number << ":" << run.name << "\n";
    }
}

struct reruns_case {
    const char* what;
    std::vector<test_run> runs;
    int status;
    std::string output;  // what the output holds
};

TEST(TracerCrashReruns, OnlyTheTracersCrashesRunAgain)
{
    const reruns_case cases[] = {
        {"tracer crashes alone",
         {{"Suite.Fine", passed, false},
          {"Suite.Crashed", passed + tracer_crash, true},
          {"Display/Case.Name/NoneSet(1)", passed + tracer_crash, true}},
         0,
         "^(Suite\\.Crashed|Display/Case\\.Name/NoneSet\\(1\\))$\n"},
        {"a leak beside a tracer crash",
         {{"Suite.Crashed", passed + tracer_crash, true},
          {"Suite.Leaks", passed + "==77==ERROR: LeakSanitizer: detected memory leaks\n", true}},
         1,
         "  Suite.Leaks\n"},
        {"a failed assertion in a test whose tracer crashed too",
         {{"Suite.Fails", "[ RUN      ] Suite.Fails\n[  FAILED  ] Suite.Fails (3 ms)\n" + tracer_crash, true}},
         1,
         "  Suite.Fails\n"},
        {"a test that timed out, its output cut short",
         {{"Suite.Crashed", passed + tracer_crash, true}, {"Suite.Slow", "[ RUN      ] Suite.Slow\n", true}},
         1,
         "  Suite.Slow\n"},
    };
    for (const reruns_case& c : cases) {
        const testsupport::SavedGamesFolder folder;
        write_logs(folder.Root(), c.runs);
        const testsupport::ProgramResult result =
            testsupport::RunProgram(TRACER_CRASH_RERUNS " " + folder.Root().string());
        EXPECT_EQ(result.status, c.status) << c.what << ": " << result.output;
        EXPECT_NE(result.output.find(c.output), std::string::npos) << c.what << ": " << result.output;
        if (c.status != 0) {
            EXPECT_EQ(result.output.find("Suite.Crashed"), std::string::npos) << c.what << ": " << result.output;
        }
    }
}

}  // namespace
