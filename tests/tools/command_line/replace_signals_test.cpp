// A signal that ends a kit program while it replaces an output, whichever of its threads takes it,
// leaves the earlier output byte for byte and no temporary beside it, and the program ends by that
// signal; one the program was started with ignored or blocked is left as it was, and the output is
// made. The program is held in the sync of the new file's data (support/preload/held_sync.cpp), a
// moment that also shows the new file whole beside an output that still holds the earlier one. The
// BC compressor runs worker threads (OpenMP), which are there to take the signal.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "kit_folder.h"
#include "support/program.h"
#include "support/run_program.h"

namespace {

using namespace kittest;
using namespace std::chrono_literals;

// Who the signal is sent to.
enum class To { AWorker, TheReplacingThread, TheProgram };

// How the program was started with the signal.
enum class Started { AtItsDefault, IgnoringIt, BlockingIt };

struct SignalCase {
    const char* name;
    int signal;
    To to;
    Started started = Started::AtItsDefault;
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

// Started as a shell started it: the signal ignored as `trap '' <signal>` leaves it, or blocked, as
// some parents leave one.
std::unique_ptr<testsupport::Program> Start(const SignalCase& c, const std::vector<std::string>& arguments,
                                            const std::vector<std::string>& environment, const fs::path& output)
{
    const std::string program = KitPrograms().at("texture_convert");
    if (c.started == Started::IgnoringIt) {
        std::vector<std::string> shell = {"-c", "trap '' " + std::to_string(c.signal) + "; exec \"$0\" \"$@\"",
                                          program};
        shell.insert(shell.end(), arguments.begin(), arguments.end());
        return std::make_unique<testsupport::Program>("/bin/sh", shell, environment, output);
    }
    sigset_t blocked, before;
    sigemptyset(&blocked);
    if (c.started == Started::BlockingIt)
        sigaddset(&blocked, c.signal);
    ::pthread_sigmask(SIG_BLOCK, &blocked, &before);
    auto started = std::make_unique<testsupport::Program>(program, arguments, environment, output);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return started;
}

TEST_P(EndingSignalDuringAReplace, LeavesOneWholeOutputAndNoTemporary)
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
    // SIGQUIT's and SIGXCPU's default action dumps a core, which the test has no use for.
    const rlimit noCore = {0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);

    const fs::path marker = dir / "syncing", release = dir / "release";
    const std::unique_ptr<testsupport::Program> program = Start(
        c, {"--format", "bc1", (dir / "big.png").string(), (dir / "out.texture").string()},
        {"LD_PRELOAD=" KIT_HELD_SYNC, "HELD_SYNC_MARKER=" + marker.string(), "HELD_SYNC_RELEASE=" + release.string(),
         "OMP_NUM_THREADS=4", "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0"},
        dir / "said.txt");
    ASSERT_TRUE(program->Started());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return fs::exists(marker); }, 120s)) << Read(dir / "said.txt");
    const fs::path temporary = Read(marker);
    EXPECT_THAT(temporary.filename().string(), testing::StartsWith("out.texture.tmp."));
    EXPECT_TRUE(Read(temporary) == Read(dir / "plain.texture")) << "the new file is not whole as it is synced";
    EXPECT_TRUE(Read(dir / "out.texture") == earlier) << "the output was replaced before its data was synced";

    const pid_t pid = program->Pid();
    if (c.to == To::TheProgram) {
        program->Signal(c.signal);
    } else {
        const pid_t thread = c.to == To::AWorker ? AWorker(pid) : pid;
        ASSERT_GT(thread, 0) << "the program runs no worker thread";
        ASSERT_EQ(::syscall(SYS_tgkill, pid, thread, c.signal), 0);
    }
    // A worker's signal ends the program as the sync is held; the replacing thread's, once it is done.
    if (c.to != To::AWorker)
        Write(release, "");
    const int status = program->WaitForExit(120s);
    EXPECT_EQ(Read(dir / "said.txt"), "");
    EXPECT_THAT(Temporaries(dir), testing::IsEmpty());
    if (c.started == Started::AtItsDefault) {
        EXPECT_EQ(status, -1);
        EXPECT_EQ(program->EndedBySignal(), c.signal);
        EXPECT_TRUE(Read(dir / "out.texture") == earlier) << "the output is not the earlier one";
    } else {
        EXPECT_EQ(status, 0) << "ended by signal " << program->EndedBySignal();
        EXPECT_TRUE(Read(dir / "out.texture") == Read(dir / "plain.texture")) << "the output was not made";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kit, EndingSignalDuringAReplace,
    testing::Values(SignalCase{"SigtermTakenByAWorker", SIGTERM, To::AWorker},
                    SignalCase{"SigquitTakenByAWorker", SIGQUIT, To::AWorker},
                    SignalCase{"SighupTakenByAWorker", SIGHUP, To::AWorker},
                    SignalCase{"SigintTakenByTheReplacingThread", SIGINT, To::TheReplacingThread},
                    SignalCase{"SigalrmTakenByAWorker", SIGALRM, To::AWorker},
                    SignalCase{"Sigusr1TakenByAWorker", SIGUSR1, To::AWorker},
                    SignalCase{"Sigusr2TakenByAWorker", SIGUSR2, To::AWorker},
                    SignalCase{"SigxcpuTakenByAWorker", SIGXCPU, To::AWorker},
                    SignalCase{"SigvtalrmTakenByAWorker", SIGVTALRM, To::AWorker},
                    SignalCase{"SigprofTakenByAWorker", SIGPROF, To::AWorker},
                    SignalCase{"SigpollTakenByTheReplacingThread", SIGPOLL, To::TheReplacingThread},
                    SignalCase{"SigtermIgnoredAtTheStart", SIGTERM, To::TheProgram, Started::IgnoringIt},
                    SignalCase{"SigtermBlockedAtTheStart", SIGTERM, To::TheProgram, Started::BlockingIt}),
    [](const testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

}  // namespace
