#pragma once
// The folder a test of the kit's programs works in, with its fixtures, and the command lines that
// run the programs there as a user types them, through the shell.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kittest {

namespace fs = std::filesystem;

// The text's words, as the shell splits a simple command.
std::vector<std::string> Words(const std::string& text);

// The kit's programs by their names.
std::map<std::string, std::string> KitPrograms();

// A command that writes the file at {path}, and the name it writes there.
struct KitWriter {
    std::string command;
    std::string output;
};

// Every writer of the kit, each output larger than 16 bytes; the last, demo_data, writes a whole
// set into the folder, its first file at {path}.
const std::vector<KitWriter>& KitWriters();

// A PNG picture of the side in pixels, RGBA, its bytes in a pattern.
void WritePicture(const fs::path& path, unsigned side);

std::string Read(const fs::path& path);
void Write(const fs::path& path, const std::string& bytes);

// Everything below the folder, links not followed: a file's bytes (its size, for a file too large
// to hold), a link's target, "folder", "fifo".
std::map<std::string, std::string> Snapshot(const fs::path& folder);

// The entries below the folder whose names say they are a replace's temporary.
std::vector<std::string> Temporaries(const fs::path& folder);

// Made with its fixtures, and removed with everything in it.
class KitFolder {
public:
    KitFolder();
    ~KitFolder();
    KitFolder(const KitFolder&) = delete;
    KitFolder& operator=(const KitFolder&) = delete;

    const fs::path& Dir() const { return m_dir; }

    // The text with its placeholders replaced by their paths, escaped for a pattern when asked:
    // {dir} the folder, {path} the path given, {png}, {wav}, {tsv}, {latin1_tsv} (a cell in
    // Latin-1), {pack} (a folder of one file) and {vol} (a volume holding notes.txt) made in it,
    // {ttf} a TrueType font, {data} the demo data set, {save} a save file, {memory_limit} a limit
    // of the memory a program may map, where no sanitizer maps its own (empty where one does), and
    // {wide_name_limit} the settings under which every folder reports names up to 1530 bytes long.
    std::string Expanded(const std::string& text, const fs::path& path, bool forPattern = false) const;
    // The command line the shell runs: the kit's programs by their paths, with the sanitizer
    // options of the programs that tests run.
    std::string CommandLine(const std::string& command, const fs::path& path = {}) const;

private:
    const fs::path m_dir;
};

}  // namespace kittest
