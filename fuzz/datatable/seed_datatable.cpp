// Writes kit-made inputs of the data-table target into a folder, as its first corpus: a
// resource with an embedded table, and a fixed resource's data library with files and a volume.

#include <cstdio>
#include <fstream>
#include <string>

#include "volume/DataTableWriter.h"

namespace {

void Save(const std::string& path, std::uint8_t route, const tools::Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.put(static_cast<char>(route));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: seed_datatable <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    tools::DataTableWriter embedded;
    embedded.AddFile("a", {1, 2, 3});
    embedded.AddFile("x.txt", {'h', 'i'}, 1);
    // The first byte routes the rest: even into the resource, odd into the data library.
    Save(folder + "/embedded", 0, tools::NonVolatileResource("", false, embedded.Table(false)));

    tools::VolumeWriter boot;
    boot.Add("readme.txt", {'b', 'o', 'o', 't'});
    tools::DataTableWriter library;
    library.AddFile("a", {4, 5, 6, 7});
    library.AddVolume("boot.vol", boot.Image());
    library.AddFile("x.txt", {'t', 'e', 'x', 't'});
    Save(folder + "/library", 1, library.Table());
    return 0;
}
