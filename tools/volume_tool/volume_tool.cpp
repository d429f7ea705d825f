// ostrel_volume: the content kit's tool for data volumes and data libraries.
//
//   ostrel_volume pack <folder> <out.vol>        every file below the folder, named by its path
//                                               relative to the folder with '/' separators
//                                               (links followed, the output left out)
//   ostrel_volume list <file.vol>                one line per entry: name, size, name hash
//   ostrel_volume extract <file.vol> <name> <out>
//   ostrel_volume library <out.data> [<folder>]  a data library of the folder's files (empty
//                                               without a folder)
//   ostrel_volume resource <out.cpp> <library>   C++ source that installs the program's data-table
//                                               resource, naming the library

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Win/DataFile/Manager.h"
#include "Win/DataFile/VolumeIndex.h"
#include "Win/File/Inflater.h"
#include "Win/Os/Exception.h"
#include "command_line/CommandLine.h"
#include "files/Files.h"
#include "volume/DataTableWriter.h"
#include "volume/VolumeWriter.h"

namespace {

namespace fs = std::filesystem;
using tools::Bytes;

using FileList = std::vector<std::pair<std::string, fs::path>>;

void CollectFiles(const fs::path& folder, const std::string& prefix, std::vector<fs::path>& ancestors,
                  const fs::path& skip, FileList& files)
{
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const fs::path& path = entry.path();
        const std::string name = prefix + path.filename().string();
        const fs::file_status status = fs::status(path);
        if (fs::is_directory(status)) {
            const fs::path real = fs::canonical(path);
            if (std::find(ancestors.begin(), ancestors.end(), real) != ancestors.end())
                throw std::runtime_error("\"" + path.string() + "\" links to a folder it lies in");
            ancestors.push_back(real);
            CollectFiles(path, name + "/", ancestors, skip, files);
            ancestors.pop_back();
        } else if (fs::is_regular_file(status)) {
            if (skip.empty() || !fs::equivalent(path, skip))
                files.emplace_back(name, path);
        } else if (!fs::exists(status)) {
            throw std::runtime_error("\"" + path.string() + "\" is a link to nothing");
        } else {
            throw std::runtime_error("\"" + path.string() + "\" is neither a file nor a folder");
        }
    }
}

// Every file below the folder, in name order, with its '/'-separated name relative to the
// folder. Links are followed: a linked file is stored under the link's own name with its
// target's bytes. The output file, when it lies below the folder, is left out.
FileList FilesBelow(const fs::path& folder, const fs::path& out)
{
    if (!fs::is_directory(folder))
        throw std::runtime_error("\"" + folder.string() + "\" is not a folder");
    std::vector<fs::path> ancestors = {fs::canonical(folder)};
    FileList files;
    CollectFiles(folder, "", ancestors, fs::exists(out) ? out : fs::path(), files);
    std::sort(files.begin(), files.end());
    return files;
}

// The loose volume file's header, and the largest growth of a deflate stream (with a little slack
// for the smallest streams), as the engine's loader has them.
constexpr std::size_t kLooseHeaderSize = 16;
constexpr std::uint64_t kMaxInflateRatio = 1032;

std::uint32_t U32(const Bytes& bytes, std::size_t at)
{
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]} << 16 |
           std::uint32_t{bytes[at + 3]} << 24;
}

// The inflated image of a loose volume file, judged as the engine loads it: its first 8 bytes
// are not read, its stream is inflated in the loader's chunks, and what the engine refuses is
// refused with the engine's message, naming the volume by its file name.
Bytes ReadImage(const fs::path& path, Ostrel::VolumeIndex& index)
{
    const Bytes file = tools::ReadFile(path.string());
    const std::string volume = path.filename().string();
    const char* name = volume.c_str();
    if (file.size() < kLooseHeaderSize)
        Ostrel::ThrowFormat("Volume \"%s\" is shorter than its 16-byte header", name);
    const std::uint32_t stored = U32(file, 8);
    const std::uint32_t unpacked = U32(file, 12);
    if (unpacked > std::uint64_t{stored} * kMaxInflateRatio + 64)
        Ostrel::ThrowFormat("Volume \"%s\" does not inflate to its unpacked size of %u bytes", name, unpacked);
    // Never empty, so that even an image of no bytes has storage to point at.
    Bytes image(std::max<std::uint32_t>(unpacked, 1));
    const std::unique_ptr<Ostrel::Inflater, void (*)(Ostrel::Inflater*)> inflater(Ostrel::InflaterCreate(0),
                                                                                  Ostrel::InflaterRelease);
    Ostrel::InflaterSetOutput(inflater.get(), image.data(), unpacked);
    for (std::uint32_t loaded = 0; loaded < stored;) {
        const std::uint32_t chunk = std::min(stored - loaded, Ostrel::DataFile::Manager::kReadBufferSize);
        if (file.size() - kLooseHeaderSize - loaded < chunk)
            Ostrel::ThrowFormat("Volume \"%s\" is shorter than its stored length of %u bytes", name, stored);
        try {
            Ostrel::InflaterInflate(inflater.get(), file.data() + kLooseHeaderSize + loaded, chunk);
        } catch (const Ostrel::Exception& e) {
            Ostrel::ThrowFormat("Volume \"%s\" is corrupt - %s in the compressed data of its file, in the %u bytes "
                                "from byte %u",
                                name, e.what(), chunk, loaded);
        }
        loaded += chunk;
    }
    if (!Ostrel::InflaterFinished(inflater.get()) || Ostrel::InflaterOutputCount(inflater.get()) != unpacked)
        Ostrel::ThrowFormat("Volume \"%s\" does not inflate to its unpacked size of %u bytes", name, unpacked);
    image.resize(unpacked);
    index.Mount(image.data(), unpacked, name);
    return image;
}

void Pack(const fs::path& folder, const fs::path& out)
{
    tools::VolumeWriter writer;
    for (const auto& [name, path] : FilesBelow(folder, out))
        writer.Add(name, tools::ReadFile(path.string()));
    tools::ReplaceFile(out.string(), tools::LooseVolume(writer.Image()));
}

void List(const fs::path& volume)
{
    Ostrel::VolumeIndex index;
    const Bytes image = ReadImage(volume, index);
    for (std::uint32_t i = 0; i < index.Count(); ++i) {
        const Ostrel::DataFileEntry& entry = index.At(i);
        std::printf("%s %u %08x\n", entry.name, entry.size, entry.nameHash);
    }
}

void Extract(const fs::path& volume, const std::string& name, const fs::path& out)
{
    Ostrel::VolumeIndex index;
    const Bytes image = ReadImage(volume, index);
    for (std::uint32_t i = 0; i < index.Count(); ++i) {
        const Ostrel::DataFileEntry& entry = index.At(i);
        if (std::strcmp(entry.name, name.c_str()) == 0) {
            tools::ReplaceFile(out.string(), entry.data, entry.size);
            return;
        }
    }
    throw std::runtime_error("\"" + volume.string() + "\" holds no \"" + name + "\"");
}

void Library(const fs::path& out, const fs::path* folder)
{
    tools::DataTableWriter writer;
    if (folder != nullptr) {
        for (const auto& [name, path] : FilesBelow(*folder, out))
            writer.AddFile(name, tools::ReadFile(path.string()));
    }
    tools::ReplaceFile(out.string(), writer.Table());
}

void ResourceSource(const fs::path& out, const std::string& libraryName)
{
    const Bytes resource = tools::NonVolatileResource(libraryName, false);
    std::string source = "// Generated by ostrel_volume: the program's data-table resource.\n"
                         "#include \"kernel32/resource.h\"\n\nnamespace {\n\nconst unsigned char kTables[] = {";
    for (std::size_t i = 0; i < resource.size(); ++i)
        source += (i % 16 == 0 ? "\n    " : " ") + std::to_string(resource[i]) + ",";
    source += "\n};\n\nconst platform::Resource kResources[] = {\n"
              "    {u\"f62db8d6\", u\"f62db8d6\", kTables, sizeof kTables},\n};\n\n"
              "const bool kInstalled = (platform::SetResources(kResources), true);\n\n}  // namespace\n";
    tools::ReplaceFile(out.string(), source);
}

constexpr const char* kUsage = "usage: ostrel_volume pack <folder> <out.vol>\n"
                               "       ostrel_volume list <file.vol>\n"
                               "       ostrel_volume extract <file.vol> <name> <out>\n"
                               "       ostrel_volume library <out.data> [<folder>]\n"
                               "       ostrel_volume resource <out.cpp> <library name>\n";

int RunCommand(const std::vector<std::string>& args)
{
    if (args.size() == 3 && args[0] == "pack")
        Pack(args[1], args[2]);
    else if (args.size() == 2 && args[0] == "list")
        List(args[1]);
    else if (args.size() == 4 && args[0] == "extract")
        Extract(args[1], args[2], args[3]);
    else if ((args.size() == 2 || args.size() == 3) && args[0] == "library") {
        const fs::path folder = args.size() == 3 ? fs::path(args[2]) : fs::path();
        Library(args[1], args.size() == 3 ? &folder : nullptr);
    } else if (args.size() == 3 && args[0] == "resource")
        ResourceSource(args[1], args[2]);
    else
        throw tools::xUsage(args.empty() ? "give a command" : "cannot run \"" + args[0] + "\" with these arguments");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    return tools::RunCommandLine("ostrel_volume", kUsage, argc, argv, RunCommand);
}
