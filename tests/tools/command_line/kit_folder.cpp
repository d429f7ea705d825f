/*
 * Gives the command line tests a folder of small inputs and turns command templates into shell
 * lines. A template such as those in KitWriters holds placeholders; CommandLine has Expanded fill
 * them in, splits the result into words and swaps each program's name for its path. Read, Snapshot
 * and Temporaries then tell what a run left in the folder. The folder's name comes from the
 * process id, so a process may have only one KitFolder at a time.
 */
#include "kit_folder.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "support/run_program.h"
#include "volume/VolumeWriter.h"
#include "wave/WaveWriter.h"

namespace kittest {

namespace {

// Larger files are only told by their size: a test may lay one of several GiB, mostly holes.
constexpr std::uintmax_t kLargestHeld = 64 << 20;

std::string AsText(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Puts a backslash before each character special in a regular expression, so "in.png" becomes
// "in\.png" and matches only itself.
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

// Takes the first match in directory order, which is unspecified. Without one the returned
// sentence takes the path's place in the command, where it tells what is lacking.
fs::path SaveFile()
{
    for (const fs::directory_entry& entry : fs::directory_iterator(KIT_SAVE_FIXTURE_FOLDER)) {
        if (entry.path().extension() == ".svd")
            return entry.path();
    }
    return "no save file in " KIT_SAVE_FIXTURE_FOLDER;
}

}  // namespace

// Splits at white space only and knows no quotes, so a quoted argument with a blank in it would
// come apart.
std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    return {std::istream_iterator<std::string>(in), {}};
}

void WritePicture(const fs::path& path, unsigned side)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = side;
    image.height = side;
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(std::size_t(side) * side * 4);
    // The factor 7 repeats its values every 256 bytes; i / 1024 shifts them by one after each 1024
    // bytes, so that larger pictures do not merely repeat.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(i * 7 + i / 1024);
    EXPECT_NE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr), 0) << path;
}

std::map<std::string, std::string> KitPrograms()
{
    std::map<std::string, std::string> programs;
    for (const char* path : {KIT_PROGRAMS})
        programs[fs::path(path).filename().string()] = path;
    return programs;
}

const std::vector<KitWriter>& KitWriters()
{
    // Static, because callers keep references to the entries. {path} stays open until a test
    // chooses where the output goes.
    static const std::vector<KitWriter> writers = {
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
        {"demo_data {dir}", "demo.texture"},
    };
    return writers;
}

std::string Read(const fs::path& path)
{
    // Reads to the end rather than by the reported size, which is zero for files in /proc. A file
    // that cannot be opened reads as empty, so check that it exists before comparing contents.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& path, const std::string& bytes)
{
    // Replaces earlier contents; the stream closes with this statement, so the bytes are there for
    // a program started next.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        // Links come first because is_directory and file_size follow them. A fifo must be told
        // before Read, which would wait there for a writer.
        if (entry.is_symlink())
            entries[name] = "link to " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            entries[name] = "folder";
        else if (entry.is_fifo())
            entries[name] = "fifo";
        else if (entry.file_size() > kLargestHeld)
            entries[name] = std::to_string(entry.file_size()) + " bytes";
        else
            entries[name] = Read(entry.path());
    }
    return entries;
}

std::vector<std::string> Temporaries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().filename().string().find(".tmp.") != std::string::npos)
            names.push_back(entry.path().string());
    }
    return names;
}

KitFolder::KitFolder() : m_dir(fs::temp_directory_path() / ("kit_program_" + std::to_string(::getpid())))
{
    // An ended process with the same id may have left its folder behind.
    fs::remove_all(m_dir);
    fs::create_directories(m_dir / "pack");
    WritePicture(m_dir / "in.png", 4);
    Write(m_dir / "in.wav", AsText(wavekit::EncodeWav(std::vector<std::int16_t>(64, 1000), 1, 8000)));
    Write(m_dir / "table.tsv", "key\ten\ngreeting\tHello\n");
    // The byte 0xE9 followed by a line feed is not valid UTF-8.
    Write(m_dir / "latin1.tsv", "key\ten\ngreeting\tCaf\xe9\n");
    const std::string notes(1024, 'n');
    Write(m_dir / "pack" / "notes.txt", notes);
    tools::VolumeWriter volume;
    volume.Add("notes.txt", tools::Bytes(notes.begin(), notes.end()));
    Write(m_dir / "files.vol", AsText(tools::LooseVolume(volume.Image())));
}

KitFolder::~KitFolder()
{
    fs::remove_all(m_dir);
}

std::string KitFolder::Expanded(const std::string& text, const fs::path& path, bool forPattern) const
{
#if defined(__SANITIZE_ADDRESS__)
    const std::string memoryLimit;
#else
    const std::string memoryLimit = "prlimit --as=2147483648";
#endif
    // In wide_name_limit the shell expands ${LD_PRELOAD:+...}, which keeps libraries already
    // preloaded and adds no stray colon when there are none.
    const std::map<std::string, std::string> paths = {
        {"dir", m_dir.string()},
        {"path", path.string()},
        {"png", (m_dir / "in.png").string()},
        {"wav", (m_dir / "in.wav").string()},
        {"tsv", (m_dir / "table.tsv").string()},
        {"latin1_tsv", (m_dir / "latin1.tsv").string()},
        {"pack", (m_dir / "pack").string()},
        {"vol", (m_dir / "files.vol").string()},
        {"ttf", KIT_FONT_TTF},
        {"data", KIT_DEMO_DATA_FOLDER},
        {"save", SaveFile().string()},
        {"memory_limit", memoryLimit},
        {"wide_name_limit", std::string("LD_PRELOAD=${LD_PRELOAD:+$LD_PRELOAD:}" KIT_WIDE_NAME_LIMIT " ") +
                                testsupport::kProgramSanitizerOptions + ":verify_asan_link_order=0"},
    };
    std::string expanded;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t open = text.find('{', at), close = text.find('}', open);
        const auto found =
            open == std::string::npos ? paths.end() : paths.find(text.substr(open + 1, close - open - 1));
        // Without another brace this is the normal end, and the rest is copied. An unknown or
        // unclosed placeholder also ends here, but fails the test.
        if (found == paths.end()) {
            EXPECT_EQ(open, std::string::npos) << "no such placeholder in " << text;
            expanded += text.substr(at);
            break;
        }
        // Only the value put in is escaped; the text around it stays a pattern.
        expanded += text.substr(at, open - at) + (forPattern ? RegexEscaped(found->second) : found->second);
        // Continues behind the placeholder, so braces inside a value, as in wide_name_limit, are
        // not expanded again. For "{dir}/a" the next search starts at 5, the slash.
        at = close + 1;
    }
    return expanded;
}

std::string KitFolder::CommandLine(const std::string& command, const fs::path& path) const
{
    const std::map<std::string, std::string> programs = KitPrograms();
    // Exported as a statement of its own, so that the options reach every program of a pipeline,
    // list or group rather than just the first.
    std::string line = std::string("export ") + testsupport::kProgramSanitizerOptions + ";";
    for (const std::string& word : Words(Expanded(command, path))) {
        // Only a whole word equal to a program's name is replaced; shell operators and paths pass
        // through, joined by single spaces.
        const auto program = programs.find(word);
        line += " " + (program != programs.end() ? program->second : word);
    }
    return line;
}

}  // namespace kittest
