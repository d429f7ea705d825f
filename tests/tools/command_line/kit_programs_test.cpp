// Every program of the content kit run as its users run it, through the shell: asked for help it
// prints its usage; an input it cannot read, an output it cannot write, a standard output that
// cannot take the listing and a value that cannot be right each end it with its name and the
// reason, and leave the folder it works in as it was, an earlier output byte for byte and no
// temporary beside it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "volume/VolumeWriter.h"
#include "wave/WaveWriter.h"

namespace {

namespace fs = std::filesystem;

// What lies at a row's path before the program runs.
enum class Before {
    Nothing,
    EarlierOutput,  // a few KiB the program must leave as they are
    Folder,
    LinkToUnreadable,  // /proc/self/mem, whose first read fails
};

// A row. The command names the kit's programs as a user types them; {placeholders} stand for the
// fixtures' paths: {dir} the test's folder, {path} the row's path in it, {png}, {wav}, {tsv},
// {latin1_tsv} (a cell in Latin-1), {pack} (a folder of one file) and {vol} (a volume holding
// notes.txt) made in it, {ttf} a TrueType font, {data} the demo data set and {save} a save file.
struct KitCase {
    std::string name;
    std::string command;
    int status;
    // A pattern of the output's first line, its placeholders standing for the paths as they are.
    // After that line a failure prints nothing more, and a refused command line its usage.
    std::string message;
    std::string path = "";
    Before before = Before::Nothing;
};

void PrintTo(const KitCase& c, std::ostream* out)
{
    *out << c.command;
}

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    return {std::istream_iterator<std::string>(in), {}};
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

// The kit's programs by their names.
std::map<std::string, std::string> KitPrograms()
{
    std::map<std::string, std::string> programs;
    for (const char* path : {KIT_PROGRAMS})
        programs[fs::path(path).filename().string()] = path;
    return programs;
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

// Commands that write the file at {path}, each output larger than a file size limit of 16 bytes.
const struct {
    const char* command;
    const char* output;
} kWriters[] = {
    {"ostrel_volume pack {pack} {path}", "out.vol"},
    {"ostrel_volume extract {vol} notes.txt {path}", "notes.txt"},
    {"ostrel_volume library {path} {pack}", "out.data"},
    {"ostrel_volume resource {path} demo", "out.cpp"},
    {"texture_convert {png} {path}", "out.texture"},
    {"picture_convert image {png} {path}", "out.image"},
    {"picture_convert anim {path} --sequence idle {png}", "out.anim"},
    {"ostrel_font build {ttf} {path}", "out.font"},
    {"ostrel_text build {tsv} {path}", "out.text"},
    {"wave_convert {wav} {path}", "out.wave"},
    {"ostrel_save create {path}", "out.svd"},
    {"devfont_embed {ttf} {path}", "out.cpp"},
    // The whole demo set is written into the folder; it fails at its first file.
    {"demo_data {dir}", "demo.texture"},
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

std::vector<KitCase> KitCases()
{
    std::vector<KitCase> cases;
    for (const auto& [program, path] : KitPrograms()) {
        // Standard error is left out, so that the usage is seen on standard output.
        cases.push_back({program + "_help", program + " --help 2>/dev/null", 0, "usage: " + program + " .*"});
        cases.push_back({program + "_h", program + " -h 2>/dev/null", 0, "usage: " + program + " .*"});
        cases.push_back({program + "_help_to_a_full_output", program + " --help > /dev/full", 1,
                         program + ": cannot write the output: No space left on device"});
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
    for (const auto& writer : kWriters) {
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
    };
    cases.insert(cases.end(), others.begin(), others.end());
    return cases;
}

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string AsText(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Everything below the folder, links not followed: a file's bytes, a link's target, "folder".
std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        if (entry.is_symlink())
            entries[name] = "link to " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            entries[name] = "folder";
        else
            entries[name] = Read(entry.path());
    }
    return entries;
}

std::vector<std::string> Names(const std::map<std::string, std::string>& snapshot)
{
    std::vector<std::string> names;
    for (const auto& [name, entry] : snapshot)
        names.push_back(name);
    return names;
}

std::string RegexEscaped(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        if (std::string(".[]{}()\\*+?^$|").find(c) != std::string::npos)
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

class KitProgram : public testing::TestWithParam<KitCase> {
protected:
    void SetUp() override
    {
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "pack");
        WritePng(m_dir / "in.png");
        Write(m_dir / "in.wav", AsText(wavekit::EncodeWav(std::vector<std::int16_t>(64, 1000), 1, 8000)));
        Write(m_dir / "table.tsv", "key\ten\ngreeting\tHello\n");
        Write(m_dir / "latin1.tsv", "key\ten\ngreeting\tCaf\xe9\n");
        const std::string notes(1024, 'n');
        Write(m_dir / "pack" / "notes.txt", notes);
        tools::VolumeWriter volume;
        volume.Add("notes.txt", tools::Bytes(notes.begin(), notes.end()));
        Write(m_dir / "files.vol", AsText(tools::LooseVolume(volume.Image())));
    }
    void TearDown() override { fs::remove_all(m_dir); }

    static void WritePng(const fs::path& path)
    {
        png_image image = {};
        image.version = PNG_IMAGE_VERSION;
        image.width = 4;
        image.height = 4;
        image.format = PNG_FORMAT_RGBA;
        const std::vector<std::uint8_t> pixels(4 * 4 * 4, 200);
        ASSERT_NE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr), 0);
    }

    void Lay(const KitCase& c) const
    {
        const fs::path path = m_dir / c.path;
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
        }
    }

    static fs::path SaveFile()
    {
        for (const fs::directory_entry& entry : fs::directory_iterator(KIT_SAVE_FIXTURE_FOLDER)) {
            if (entry.path().extension() == ".svd")
                return entry.path();
        }
        return "no save file in " KIT_SAVE_FIXTURE_FOLDER;
    }

    // The text with its placeholders replaced by their paths, escaped for a pattern when asked.
    std::string Expanded(const std::string& text, const KitCase& c, bool forPattern) const
    {
        const std::map<std::string, std::string> paths = {
            {"dir", m_dir.string()},
            {"path", (m_dir / c.path).string()},
            {"png", (m_dir / "in.png").string()},
            {"wav", (m_dir / "in.wav").string()},
            {"tsv", (m_dir / "table.tsv").string()},
            {"latin1_tsv", (m_dir / "latin1.tsv").string()},
            {"pack", (m_dir / "pack").string()},
            {"vol", (m_dir / "files.vol").string()},
            {"ttf", KIT_FONT_TTF},
            {"data", KIT_DEMO_DATA_FOLDER},
            {"save", SaveFile().string()},
        };
        std::string expanded;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t open = text.find('{', at), close = text.find('}', open);
            const auto path =
                open == std::string::npos ? paths.end() : paths.find(text.substr(open + 1, close - open - 1));
            if (path == paths.end()) {
                EXPECT_EQ(open, std::string::npos) << "no such placeholder in " << text;
                expanded += text.substr(at);
                break;
            }
            expanded += text.substr(at, open - at) + (forPattern ? RegexEscaped(path->second) : path->second);
            at = close + 1;
        }
        return expanded;
    }

    // The command line the shell runs: the kit's programs by their paths, with the sanitizer
    // options of the programs that tests run.
    std::string CommandLine(const KitCase& c) const
    {
        const std::map<std::string, std::string> programs = KitPrograms();
        std::string line = testsupport::kProgramSanitizerOptions;
        for (const std::string& word : Words(Expanded(c.command, c, false))) {
            const auto program = programs.find(word);
            line += " " + (program != programs.end() ? program->second : word);
        }
        return line;
    }

    const fs::path m_dir = fs::temp_directory_path() / ("kit_program_" + std::to_string(::getpid()));
};

TEST_P(KitProgram, EndsAsAUserExpectsAndLeavesTheFolderAsItWas)
{
    const KitCase& c = GetParam();
    Lay(c);
    const std::map<std::string, std::string> before = Snapshot(m_dir);
    const testsupport::ProgramResult result = testsupport::RunProgram(CommandLine(c));
    EXPECT_EQ(result.status, c.status) << result.output;
    const std::size_t lineEnd = result.output.find('\n');
    ASSERT_NE(lineEnd, std::string::npos) << result.output;
    EXPECT_THAT(result.output.substr(0, lineEnd), testing::MatchesRegex(Expanded(c.message, c, true))) << result.output;
    const std::string after = result.output.substr(lineEnd + 1);
    if (c.status == 1) {
        EXPECT_EQ(after, "");
    } else if (c.status == 2) {
        EXPECT_THAT(after, testing::StartsWith("usage: " + ProgramOf(c.command) + " "));
    }

    const std::map<std::string, std::string> now = Snapshot(m_dir);
    EXPECT_EQ(Names(now), Names(before)) << "a file was written or removed";
    for (const auto& [name, entry] : before) {
        const auto still = now.find(name);
        EXPECT_TRUE(still == now.end() || still->second == entry) << name << " was changed";
    }
}

INSTANTIATE_TEST_SUITE_P(Kit, KitProgram, testing::ValuesIn(KitCases()),
                         [](const testing::TestParamInfo<KitCase>& info) { return info.param.name; });

}  // namespace
