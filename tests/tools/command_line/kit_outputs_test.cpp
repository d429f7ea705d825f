// What the kit's programs write, however the user names their input and their output: through an
// open descriptor (/dev/stdout, /dev/fd/3 and their other spellings) it goes where the descriptor
// stands, after what it holds already and before what comes after it, and a full non-blocking one
// is waited for; made from a pipe, under the longest name a folder takes, or over a file that
// standard output has open, it is what the program makes the plain way.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kit_folder.h"
#include "support/program.h"
#include "support/run_program.h"

extern char** environ;

namespace {

using namespace kittest;
using namespace std::chrono_literals;

// A path that names an open descriptor of the program.
struct DescriptorPath {
    const char* path;
    int descriptor;
};

struct StreamCase {
    std::string name;
    KitWriter writer;
    DescriptorPath output;
};

void PrintTo(const StreamCase& c, std::ostream* out)
{
    *out << c.writer.command << " onto " << c.output.path;
}

std::vector<StreamCase> StreamCases()
{
    const DescriptorPath spellings[] = {
        {"/dev/stdout", 1}, {"/dev/fd/1", 1}, {"/proc/self/fd/1", 1}, {"/dev/fd/3", 3}, {"/proc/self/fd/4", 4},
    };
    std::vector<StreamCase> cases;
    for (const KitWriter& writer : KitWriters()) {
        if (writer.command.starts_with("demo_data"))
            continue;
        std::string name;
        for (const std::string& word : Words(writer.command)) {
            if (word[0] == '{' || word[0] == '-')
                break;
            name += word + "_";
        }
        const DescriptorPath& output = spellings[cases.size() % std::size(spellings)];
        cases.push_back({name + "onto_descriptor_" + std::to_string(output.descriptor), writer, output});
    }
    return cases;
}

class KitOutputThroughADescriptor : public testing::TestWithParam<StreamCase> {
protected:
    const KitFolder m_folder;
};

// Appended in a group, after its first line and before its last.
TEST_P(KitOutputThroughADescriptor, GoesWhereTheDescriptorStands)
{
    const StreamCase& c = GetParam();
    const fs::path plain = m_folder.Dir() / ("plain_" + c.writer.output);
    const testsupport::ProgramResult made = testsupport::RunProgram(m_folder.CommandLine(c.writer.command, plain));
    ASSERT_EQ(made.status, 0) << made.output;

    const fs::path all = m_folder.Dir() / "all";
    Write(all, "earlier\n");
    const std::string descriptor = std::to_string(c.output.descriptor);
    const testsupport::ProgramResult result = testsupport::RunProgram(
        m_folder.CommandLine("( echo header >&" + descriptor + " ; " + c.writer.command + " ; echo footer >&" +
                                 descriptor + " ) " + descriptor + ">> {dir}/all",
                             c.output.path));
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output, "");
    const std::string expected = "earlier\nheader\n" + Read(plain) + "footer\n", written = Read(all);
    EXPECT_TRUE(written == expected) << "the file holds " << written.size() << " bytes rather than " << expected.size()
                                     << ", beginning \"" << written.substr(0, 40) << "\"";
    EXPECT_THAT(Temporaries(m_folder.Dir()), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Kit, KitOutputThroughADescriptor, testing::ValuesIn(StreamCases()),
                         [](const testing::TestParamInfo<StreamCase>& info) { return info.param.name; });

// Whether the program has ended, without taking its status.
bool Ended(pid_t program)
{
    siginfo_t info = {};
    return ::waitid(P_PID, program, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == program;
}

// Whether the program's first thread waits in poll().
bool WaitsInPoll(pid_t program)
{
    long call = -1;
    std::istringstream(Read("/proc/" + std::to_string(program) + "/syscall")) >> call;
    return call == SYS_poll || call == SYS_ppoll;
}

// A parent that shares its own output can leave it non-blocking. Read only once the program has
// filled the pipe and would fail, or waits for room, the output arrives whole.
TEST(KitOutputToANonBlockingPipe, ArrivesWholeWhenReadLate)
{
    const KitFolder folder;
    const fs::path dir = folder.Dir();
    fs::create_directories(dir / "large");
    // Bytes that do not compress, so that the volume is many times what the pipe holds.
    std::minstd_rand random;
    std::string contents(1 << 20, 0);
    for (char& byte : contents)
        byte = static_cast<char>(random());
    Write(dir / "large" / "contents.bin", contents);
    const testsupport::ProgramResult plain =
        testsupport::RunProgram(folder.CommandLine("ostrel_volume pack {dir}/large {dir}/plain.vol"));
    ASSERT_EQ(plain.status, 0) << plain.output;

    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    ASSERT_EQ(::fcntl(pipe[1], F_SETFL, O_NONBLOCK), 0);
    std::vector<std::string> argv = {KitPrograms().at("ostrel_volume"), "pack", (dir / "large").string(),
                                     "/dev/stdout"};
    const std::vector<char*> pointers = testsupport::PointersTo(argv);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (dir / "said.txt").c_str(), O_WRONLY | O_CREAT, 0644);
    const pid_t program = testsupport::Spawn(argv[0], pointers.data(), environ, actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    ASSERT_GT(program, 0);

    EXPECT_TRUE(testsupport::WaitUntil([&] { return Ended(program) || WaitsInPoll(program); }, 120s));
    std::string arrived;
    char chunk[65536];
    for (ssize_t got; (got = ::read(pipe[0], chunk, sizeof chunk)) != 0;) {
        if (got > 0)
            arrived.append(chunk, std::size_t(got));
        else if (errno != EINTR)
            break;
    }
    ::close(pipe[0]);
    int status = -1;
    ::waitpid(program, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Read(dir / "said.txt"), "");
    EXPECT_TRUE(arrived == Read(dir / "plain.vol"))
        << arrived.size() << " bytes arrived of " << Read(dir / "plain.vol").size();
}

// A command that makes files the plain way (none where they are made already), one that makes them
// the way tried, and the files of each that must be the same.
struct SameCase {
    std::string name;
    std::string plain;
    std::string tried;
    std::vector<std::pair<std::string, std::string>> same;
};

void PrintTo(const SameCase& c, std::ostream* out)
{
    *out << c.tried;
}

const std::string kLongestName = std::string(250, 'n') + ".text";

const SameCase kSameCases[] = {
    // Read from standard input, a file for the plain way and a pipe for the way tried: a font
    // read more than once would be empty the second time.
    {"ostrel_font_build_from_a_pipe",
     "ostrel_font build /dev/stdin {dir}/plain.font < {ttf}",
     "cat {ttf} | ostrel_font build /dev/stdin {dir}/tried.font",
     {{"{dir}/plain.font", "{dir}/tried.font"}}},
    {"devfont_embed_from_a_pipe",
     "devfont_embed /dev/stdin {dir}/plain.cpp < {ttf}",
     "cat {ttf} | devfont_embed /dev/stdin {dir}/tried.cpp",
     {{"{dir}/plain.cpp", "{dir}/tried.cpp"}}},
    // The build made the demo set from the same font; the stamp comes last, once the set is whole.
    {"demo_data_from_a_pipe",
     "",
     "cat {ttf} | demo_data {dir}/set /dev/stdin",
     {{"{data}/DedorivIvodor_BTN_Wide_Small.font", "{dir}/set/DedorivIvodor_BTN_Wide_Small.font"},
      {"{data}/DedorivIvodor_BTN_Wide_XS.font", "{dir}/set/DedorivIvodor_BTN_Wide_XS.font"},
      {"{data}/DedorivIvodor_BTN_Wide_XXS.font", "{dir}/set/DedorivIvodor_BTN_Wide_XXS.font"},
      {"{data}/demo_data.stamp", "{dir}/set/demo_data.stamp"}}},
    // 255 bytes, which the folder takes; its temporary's name must fit too.
    {"ostrel_text_build_under_the_longest_name",
     "ostrel_text build {tsv} {dir}/plain.text",
     "ostrel_text build {tsv} {dir}/" + kLongestName,
     {{"{dir}/plain.text", "{dir}/" + kLongestName}}},
    // As vfat and exFAT do, the folder reports a limit above the one it keeps.
    {"ostrel_text_build_under_the_longest_name_where_the_folder_reports_more",
     "ostrel_text build {tsv} {dir}/plain.text",
     "{wide_name_limit} ostrel_text build {tsv} {dir}/" + kLongestName,
     {{"{dir}/plain.text", "{dir}/" + kLongestName}}},
    // Standard output opened on the output itself, for reading and writing or for reading: the
    // output's name is replaced as any file's, and the new file holds nothing of the earlier one.
    {"ostrel_text_build_over_its_standard_output",
     "ostrel_text build {tsv} {dir}/plain.text",
     "printf %4096s > {dir}/tried.text && ostrel_text build {tsv} {dir}/tried.text 1<>{dir}/tried.text",
     {{"{dir}/plain.text", "{dir}/tried.text"}}},
    {"ostrel_text_build_over_its_standard_output_open_for_reading",
     "ostrel_text build {tsv} {dir}/plain.text",
     "printf %4096s > {dir}/tried.text && ostrel_text build {tsv} {dir}/tried.text 1<{dir}/tried.text",
     {{"{dir}/plain.text", "{dir}/tried.text"}}},
};

class KitOutput : public testing::TestWithParam<SameCase> {
protected:
    const KitFolder m_folder;
};

TEST_P(KitOutput, IsWhatThePlainWayMakes)
{
    const SameCase& c = GetParam();
    for (const std::string& command : {c.plain, c.tried}) {
        if (command.empty())
            continue;
        const testsupport::ProgramResult result = testsupport::RunProgram(m_folder.CommandLine(command));
        EXPECT_EQ(result.status, 0) << command << "\n" << result.output;
        EXPECT_EQ(result.output, "") << command;
    }
    for (const auto& [plain, tried] : c.same) {
        const fs::path plainPath = m_folder.Expanded(plain, {}), triedPath = m_folder.Expanded(tried, {});
        ASSERT_TRUE(fs::is_regular_file(plainPath)) << plainPath;
        ASSERT_TRUE(fs::is_regular_file(triedPath)) << triedPath;
        EXPECT_TRUE(Read(plainPath) == Read(triedPath)) << triedPath << " differs from " << plainPath;
    }
    EXPECT_THAT(Temporaries(m_folder.Dir()), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Kit, KitOutput, testing::ValuesIn(kSameCases),
                         [](const testing::TestParamInfo<SameCase>& info) { return info.param.name; });

}  // namespace
