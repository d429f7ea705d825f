// A signal that ends a kit program while it replaces an output, whichever of its threads takes it,
// leaves the earlier output byte for byte and no temporary beside it, and the program ends by that
// signal. The program is held in the sync of the new file's data (support/held_sync), a moment
// that also shows the new file whole beside an output that still holds the earlier one. The BC
// compressor runs worker threads (OpenMP), which are there to take the signal.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "kit_folder.h"
#include "support/program.h"
#include "support/run_program.h"

namespace {

using namespace kittest;
using namespace std::chrono_literals;

struct SignalCase {
    const char* name;
    int signal;
    bool toAWorker;  // else to the thread that replaces the output
};

void PrintTo(const SignalCase& c, std::ostream* out)
{
    *out << c.name;
}

// A thread of the program other than its first, which replaces the output.
pid_t AWorker(pid_t program)
{
    for (const fs::directory_entry& task : fs::directory_iterator("/proc/" + std::to_string(program) + "/task")) {
        const pid_t thread = std::stoi(task.path().filename().string());
        if (thread != program)
            return thread;
    }
    return -1;
}

class EndingSignalDuringAReplace : public testing::TestWithParam<SignalCase> {
protected:
    const KitFolder m_folder;
};

TEST_P(EndingSignalDuringAReplace, LeavesTheEarlierOutputAndEndsTheProgramByIt)
{
    const SignalCase& c = GetParam();
    const fs::path dir = m_folder.Dir();
    // Large enough that compressing it is work worth sharing out.
    WritePicture(dir / "big.png", 256);
    const testsupport::ProgramResult plain =
        testsupport::RunProgram(m_folder.CommandLine("texture_convert --format bc1 {dir}/big.png {dir}/plain.texture"));
    ASSERT_EQ(plain.status, 0) << plain.output;
    const std::string earlier = "an earlier texture";
    Write(dir / "out.texture", earlier);
    // SIGQUIT's default action dumps a core, which the test has no use for.
    const rlimit noCore = {0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);

    const fs::path marker = dir / "syncing", release = dir / "release";
    testsupport::Program program(KitPrograms().at("texture_convert"),
                                 {"--format", "bc1", (dir / "big.png").string(), (dir / "out.texture").string()},
                                 {"LD_PRELOAD=" KIT_HELD_SYNC, "HELD_SYNC_MARKER=" + marker.string(),
                                  "HELD_SYNC_RELEASE=" + release.string(), "OMP_NUM_THREADS=4",
                                  "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0"},
                                 dir / "said.txt");
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return fs::exists(marker); }, 120s)) << Read(dir / "said.txt");
    const fs::path temporary = Read(marker);
    EXPECT_THAT(temporary.filename().string(), testing::StartsWith("out.texture.tmp."));
    EXPECT_TRUE(Read(temporary) == Read(dir / "plain.texture")) << "the new file is not whole as it is synced";
    EXPECT_TRUE(Read(dir / "out.texture") == earlier) << "the output was replaced before its data was synced";

    const pid_t thread = c.toAWorker ? AWorker(program.Pid()) : program.Pid();
    ASSERT_GT(thread, 0) << "the program runs no worker thread";
    ASSERT_EQ(::syscall(SYS_tgkill, program.Pid(), thread, c.signal), 0);
    // A worker's signal ends the program as the sync is held; the replacing thread's, once it is done.
    if (!c.toAWorker)
        Write(release, "");
    EXPECT_EQ(program.WaitForExit(120s), -1);
    EXPECT_EQ(program.EndedBySignal(), c.signal);
    EXPECT_EQ(Read(dir / "said.txt"), "");
    EXPECT_TRUE(Read(dir / "out.texture") == earlier) << "the output is not the earlier one";
    EXPECT_THAT(Temporaries(dir), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Kit, EndingSignalDuringAReplace,
                         testing::Values(SignalCase{"SigtermTakenByAWorker", SIGTERM, true},
                                         SignalCase{"SigquitTakenByAWorker", SIGQUIT, true},
                                         SignalCase{"SighupTakenByAWorker", SIGHUP, true},
                                         SignalCase{"SigintTakenByTheReplacingThread", SIGINT, false}),
                         [](const testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

}  // namespace
