// What the kit's programs write, however the user names their input and their output: through a
// standard stream (/dev/stdout and its other spellings) it goes where the stream stands, after what
// the stream holds already and before what comes after it; made from a pipe, or under the longest
// name a folder takes, it is what the program makes the plain way.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "kit_folder.h"
#include "support/run_program.h"

namespace {

using namespace kittest;

struct StreamCase {
    std::string name;
    KitWriter writer;
    std::string spelling;  // of standard output
};

void PrintTo(const StreamCase& c, std::ostream* out)
{
    *out << c.writer.command << " onto " << c.spelling;
}

std::vector<StreamCase> StreamCases()
{
    const char* const spellings[] = {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"};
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
        cases.push_back({name + "onto_standard_output", writer, spellings[cases.size() % std::size(spellings)]});
    }
    return cases;
}

class KitOutputThroughAStream : public testing::TestWithParam<StreamCase> {
protected:
    const KitFolder m_folder;
};

// Appended in a group, after its first line and before its last.
TEST_P(KitOutputThroughAStream, GoesWhereTheStreamStands)
{
    const StreamCase& c = GetParam();
    const fs::path plain = m_folder.Dir() / ("plain_" + c.writer.output);
    const testsupport::ProgramResult made = testsupport::RunProgram(m_folder.CommandLine(c.writer.command, plain));
    ASSERT_EQ(made.status, 0) << made.output;

    const fs::path all = m_folder.Dir() / "all";
    Write(all, "earlier\n");
    const testsupport::ProgramResult result = testsupport::RunProgram(
        m_folder.CommandLine("( echo header ; " + c.writer.command + " ; echo footer ) >> {dir}/all", c.spelling));
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output, "");
    const std::string expected = "earlier\nheader\n" + Read(plain) + "footer\n", written = Read(all);
    EXPECT_TRUE(written == expected) << "the file holds " << written.size() << " bytes rather than " << expected.size()
                                     << ", beginning \"" << written.substr(0, 40) << "\"";
    EXPECT_THAT(Temporaries(m_folder.Dir()), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Kit, KitOutputThroughAStream, testing::ValuesIn(StreamCases()),
                         [](const testing::TestParamInfo<StreamCase>& info) { return info.param.name; });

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
