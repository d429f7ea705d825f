// Every program of the content kit run as its users run it, through the shell: asked for help it
// prints its usage, also with its standard output closed; an input it cannot read, an output it
// cannot write, a standard output that cannot take the listing and a value that cannot be right
// each end it with its name and the reason, and leave the folder it works in as it was, an earlier
// output byte for byte and no temporary beside it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "kit_folder.h"
#include "support/run_program.h"

namespace {

using namespace kittest;

// What lies at a row's path before the program runs.
enum class Before {
    Nothing,
    EarlierOutput,  // a few KiB the program must leave as they are
    Folder,
    LinkToUnreadable,  // /proc/self/mem, whose first read fails
    Fifo,              // with no writer: opened for reading, it waits for one
    SparseOverFourGiB,
};

// A row. The command names the kit's programs as a user types them; {placeholders} stand for the
// fixtures' paths (KitFolder::Expanded), {path} for the row's path in the folder.
struct KitCase {
    std::string name;
    std::string command;
    int status;
    // A pattern of the output's first line, its placeholders standing for the paths as they are.
    // After that line a failure prints nothing more, and a refused command line its usage. Empty:
    // the command prints nothing.
    std::string message;
    std::string path = "";
    Before before = Before::Nothing;
};

void PrintTo(const KitCase& c, std::ostream* out)
{
    *out << c.command;
}

// The program a command runs: its first word that is not a setting of the environment.
std::string ProgramOf(const std::string& command)
{
    for (const std::string& word : Words(command)) {
        if (word.find('=') == std::string::npos)
            return word;
    }
    return "";
}

// A row's name: the program and its command's words up to the first path or option, then what
// the row does, as "ostrel_font_build_reads_a_folder".
std::string NameOf(const std::string& command, const std::string& what)
{
    std::string name;
    for (const std::string& word : Words(command)) {
        if (word.find('=') != std::string::npos)
            continue;
        if (word[0] == '{' || word[0] == '-')
            break;
        name += word + "_";
    }
    return name + what;
}

// Commands that read the file at {path}, which is named as the program expects its input.
const struct {
    const char* command;
    const char* input;
} kReaders[] = {
    {"ostrel_volume list {path}", "input.vol"},
    {"texture_convert {path} {dir}/out.texture", "input.png"},
    {"picture_convert image {path} {dir}/out.image", "input.png"},
    {"picture_list {path}", "input.image"},
    {"ostrel_font build {path} {dir}/out.font", "input.ttf"},
    {"ostrel_font list {path}", "input.font"},
    {"ostrel_text build {path} {dir}/out.text", "input.tsv"},
    {"ostrel_text list {path}", "input.text"},
    {"wave_convert {path} {dir}/out.wave", "input.wav"},
    {"wave_player {path}", "input.wave"},
    {"ostrel_save dump {path}", "input.svd"},
    {"particle_list {path}", "input.pfb"},
    {"ostrel_model_list {path}", "input.model"},
    {"ostrel_scene_list {path}", "input.lvl.scene"},
    // A window it opened would show a frame, captured into the folder.
    {"SDL_VIDEODRIVER=offscreen OSTREL_CAPTURE_DIR={dir} OSTREL_CLOSE_AFTER_FRAMES=1 ostrel_viewer {path}",
     "input.texture"},
    {"devfont_embed {path} {dir}/out.cpp", "input.ttf"},
};

// Commands that print what a valid file holds.
const char* const kListers[] = {
    "particle_list {data}/demo.pfb",
    "ostrel_model_list {data}/demo.model",
    "ostrel_scene_list {data}/demo.lvl.scene",
    "picture_list {data}/coin.image",
    "ostrel_font list {data}/DedorivIvodor_BTN_Wide_XXS.font",
    "ostrel_text list {data}/Talvenor.text",
    "ostrel_volume list {vol}",
    "ostrel_save dump {save}",
};

const std::string kOnlyAFileServesTheViewer =
    "it is a pipe, not a file: the viewer reads its file twice, which only a file allows";

std::vector<KitCase> KitCases()
{
    std::vector<KitCase> cases;
    for (const auto& [program, path] : KitPrograms()) {
        // Standard error is left out, so that the usage is seen on standard output.
        cases.push_back({program + "_help", program + " --help 2>/dev/null", 0, "usage: " + program + " .*"});
        cases.push_back({program + "_h", program + " -h 2>/dev/null", 0, "usage: " + program + " .*"});
        cases.push_back({program + "_help_to_a_full_output", program + " --help > /dev/full", 1,
                         program + ": cannot write the output: No space left on device"});
        // Started as some launchers start a program, its output goes nowhere.
        cases.push_back({program + "_help_with_its_output_closed", program + " --help >&-", 0, ""});
        // A FIFO's only reader is closed before the program writes: its write fails, and never ends
        // the program.
        cases.push_back(
            {program + "_help_to_a_pipe_whose_reader_is_gone",
             "mkfifo {dir}/gone && exec 5<>{dir}/gone 6>{dir}/gone 5<&- && rm {dir}/gone && " + program + " --help >&6",
             1, program + ": cannot write the output: Broken pipe"});
    }
    for (const auto& reader : kReaders) {
        const std::string cannotRead = ProgramOf(reader.command) + ": cannot read \"{path}\": ";
        cases.push_back({NameOf(reader.command, "reads_a_missing_file"), reader.command, 1,
                         cannotRead + "No such file or directory", reader.input});
        cases.push_back({NameOf(reader.command, "reads_a_folder"), reader.command, 1, cannotRead + "Is a directory",
                         reader.input, Before::Folder});
        cases.push_back({NameOf(reader.command, "reads_an_unreadable_file"), reader.command, 1,
                         cannotRead + "Input/output error", reader.input, Before::LinkToUnreadable});
    }
    for (const KitWriter& writer : KitWriters()) {
        // The programs ignore SIGXFSZ, so that a write past the limit fails with EFBIG.
        const std::string command = std::string("prlimit --fsize=16 ") + writer.command;
        const std::string message = ProgramOf(writer.command) + ": cannot write \"{path}\": File too large";
        cases.push_back({NameOf(writer.command, "refused_write_over_an_earlier_output"), command, 1, message,
                         writer.output, Before::EarlierOutput});
        cases.push_back(
            {NameOf(writer.command, "refused_write_with_no_earlier_output"), command, 1, message, writer.output});
    }
    for (const std::string lister : kListers) {
        cases.push_back({NameOf(lister, "to_a_full_output"), lister + " > /dev/full", 1,
                         ProgramOf(lister) + ": cannot write the output: No space left on device"});
    }
    const std::vector<KitCase> others = {
        {"ostrel_volume_pack_of_a_folder_holding_an_unreadable_file", "ostrel_volume pack {pack} {dir}/out.vol", 1,
         "ostrel_volume: cannot read \"{path}\": Input/output error", "pack/unreadable.bin", Before::LinkToUnreadable},
        {"ostrel_font_build_at_size_0", "ostrel_font build --size 0 {ttf} {path}", 2,
         "ostrel_font: --size needs a whole number from 1 to [0-9]+, not \"0\"", "out.font"},
        {"ostrel_save_create_unlocking_no_level", "ostrel_save create {path} --unlock Level_Nowhere_09.lvl.scene", 2,
         "ostrel_save: .*\"Level_Nowhere_09\\.lvl\\.scene\".*", "out.svd"},
        {"ostrel_text_build_of_a_cell_not_in_utf8", "ostrel_text build {latin1_tsv} {path}", 1,
         "ostrel_text: .*line 2, column 2.*", "out.text"},
        // The viewer's engine opens the file again: what can be read only once is refused at once.
        {"ostrel_viewer_of_a_pipe",
         "cat {data}/demo.texture | SDL_VIDEODRIVER=offscreen OSTREL_CAPTURE_DIR={dir} OSTREL_CLOSE_AFTER_FRAMES=1 "
         "ostrel_viewer /dev/stdin",
         1, "ostrel_viewer: cannot read \"/dev/stdin\": " + kOnlyAFileServesTheViewer},
        {"ostrel_viewer_of_a_fifo", "timeout 60 ostrel_viewer {path}", 1,
         "ostrel_viewer: cannot read \"{path}\": " + kOnlyAFileServesTheViewer, "input.texture", Before::Fifo},
        // A pipe's name says nothing of what it holds: the file's own start does.
        {"picture_list_of_an_image_from_a_pipe", "cat {data}/coin.image | picture_list /dev/stdin", 0,
         "image, origin .*"},
        {"picture_list_of_an_anim_from_a_pipe", "cat {data}/loading.anim | picture_list /dev/stdin", 0,
         "anim, .* sequences, .*"},
        {"picture_list_of_neither_from_a_pipe", "cat {tsv} | picture_list /dev/stdin", 1,
         "picture_list: cannot tell an image from an anim in \"/dev/stdin\": its name ends in neither \\.image nor "
         "\\.anim, and it begins with neither OIMG nor OANM"},
        // Closed while the cutscene loads, before the mode has started.
        {"ostrel_viewer_closed_in_its_first_frame",
         "SDL_VIDEODRIVER=offscreen OSTREL_CLOSE_AFTER_FRAMES=1 ostrel_viewer --data {data} --cinematic 1", 0, ""},
        // Under a limit of memory smaller than the file, so that it is refused before it is read.
        {"ostrel_volume_list_of_a_file_over_4_GiB", "{memory_limit} ostrel_volume list {path}", 1,
         "ostrel_volume: cannot read \"{path}\": it is larger than 4 GiB, more than any file of the kit holds",
         "input.vol", Before::SparseOverFourGiB},
#if !defined(__SANITIZE_ADDRESS__)
        // A sanitizer's allocator ends the program where memory runs out, rather than failing.
        {"ostrel_volume_list_of_a_device_that_never_ends", "{memory_limit} ostrel_volume list /dev/zero", 1,
         "ostrel_volume: cannot read \"/dev/zero\": there is not enough memory to hold it"},
#endif
    };
    cases.insert(cases.end(), others.begin(), others.end());
    return cases;
}

std::vector<std::string> Names(const std::map<std::string, std::string>& snapshot)
{
    std::vector<std::string> names;
    for (const auto& [name, entry] : snapshot)
        names.push_back(name);
    return names;
}

class KitProgram : public testing::TestWithParam<KitCase> {
protected:
    void Lay(const KitCase& c) const
    {
        const fs::path path = m_folder.Dir() / c.path;
        switch (c.before) {
        case Before::Nothing:
            break;
        case Before::EarlierOutput: {
            std::string earlier(4096, 0);
            for (std::size_t i = 0; i < earlier.size(); ++i)
                earlier[i] = static_cast<char>(i * 13 + i / 256);
            Write(path, earlier);
            break;
        }
        case Before::Folder:
            fs::create_directories(path);
            break;
        case Before::LinkToUnreadable:
            fs::create_symlink("/proc/self/mem", path);
            break;
        case Before::Fifo:
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
            break;
        case Before::SparseOverFourGiB:
            Write(path, "");
            fs::resize_file(path, std::uintmax_t(5) << 30);
            break;
        }
    }

    const KitFolder m_folder;
};

TEST_P(KitProgram, EndsAsAUserExpectsAndLeavesTheFolderAsItWas)
{
    const KitCase& c = GetParam();
    const fs::path path = m_folder.Dir() / c.path;
    Lay(c);
    const std::map<std::string, std::string> before = Snapshot(m_folder.Dir());
    const testsupport::ProgramResult result = testsupport::RunProgram(m_folder.CommandLine(c.command, path));
    EXPECT_EQ(result.status, c.status) << result.output;
    if (c.message.empty()) {
        EXPECT_EQ(result.output, "");
    } else {
        const std::size_t lineEnd = result.output.find('\n');
        ASSERT_NE(lineEnd, std::string::npos) << result.output;
        EXPECT_THAT(result.output.substr(0, lineEnd), testing::MatchesRegex(m_folder.Expanded(c.message, path, true)))
            << result.output;
        const std::string after = result.output.substr(lineEnd + 1);
        if (c.status == 1) {
            EXPECT_EQ(after, "");
        } else if (c.status == 2) {
            EXPECT_THAT(after, testing::StartsWith("usage: " + ProgramOf(c.command) + " "));
        }
    }

    const std::map<std::string, std::string> now = Snapshot(m_folder.Dir());
    EXPECT_EQ(Names(now), Names(before)) << "a file was written or removed";
    for (const auto& [name, entry] : before) {
        const auto still = now.find(name);
        EXPECT_TRUE(still == now.end() || still->second == entry) << name << " was changed";
    }
}

INSTANTIATE_TEST_SUITE_P(Kit, KitProgram, testing::ValuesIn(KitCases()),
                         [](const testing::TestParamInfo<KitCase>& info) { return info.param.name; });

}  // namespace
