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
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>
#include <zlib.h>

#include "Win/DataFile/VolumeIndex.h"
#include "command_line/CommandLine.h"
#include "volume/DataTableWriter.h"
#include "volume/VolumeWriter.h"

namespace {

namespace fs = std::filesystem;
using tools::Bytes;

Bytes ReadAll(const fs::path& path)
{
    if (fs::is_directory(path))
        throw std::runtime_error("\"" + path.string() + "\" is a folder");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read \"" + path.string() + "\"");
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const void* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out)
        throw std::runtime_error("cannot write \"" + path.string() + "\"");
}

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

std::uint32_t U32(const Bytes& bytes, std::size_t at)
{
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]} << 16 |
           std::uint32_t{bytes[at + 3]} << 24;
}

// The inflated image of a loose volume file, checked as the engine checks it.
Bytes ReadImage(const fs::path& path, Ostrel::VolumeIndex& index)
{
    const Bytes file = ReadAll(path);
    if (file.size() < 16 || !std::equal(file.begin(), file.begin() + 8, std::begin(tools::kLooseVolumeSignature)))
        throw std::runtime_error("\"" + path.string() + "\" is not a data volume");
    const std::uint32_t stored = U32(file, 8);
    const std::uint32_t unpacked = U32(file, 12);
    if (file.size() - 16 < stored)
        throw std::runtime_error("\"" + path.string() + "\" is shorter than its stored length");
    // No deflate stream grows more than 1032 times, so a larger claim is damage, not a size to
    // allocate.
    if (unpacked > std::uint64_t{stored} * 1032)
        throw std::runtime_error("\"" + path.string() + "\" claims more unpacked bytes than its stored length holds");
    Bytes image(unpacked);
    z_stream stream = {};
    inflateInit2(&stream, -15);
    stream.next_in = const_cast<Bytef*>(file.data() + 16);
    stream.avail_in = stored;
    stream.next_out = image.data();
    stream.avail_out = unpacked;
    const int result = inflate(&stream, Z_FINISH);
    const uLong size = stream.total_out;
    inflateEnd(&stream);
    if (result != Z_STREAM_END || size != unpacked)
        throw std::runtime_error("\"" + path.string() + "\" does not inflate to its unpacked size");
    index.Mount(image.data(), image.size(), path.filename().string().c_str());
    return image;
}

void Pack(const fs::path& folder, const fs::path& out)
{
    tools::VolumeWriter writer;
    for (const auto& [name, path] : FilesBelow(folder, out))
        writer.Add(name, ReadAll(path));
    const Bytes file = tools::LooseVolume(writer.Image());
    WriteAll(out, file.data(), file.size());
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
            WriteAll(out, entry.data, entry.size);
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
            writer.AddFile(name, ReadAll(path));
    }
    const Bytes table = writer.Table();
    WriteAll(out, table.data(), table.size());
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
    WriteAll(out, source.data(), source.size());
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
