// Writes kit-made inputs of the data-table target into a folder, as its first corpus: a
// resource with an embedded table, and a fixed resource's data library with files and a volume.

#include <string>

#include "seed_folder.h"
#include "volume/DataTableWriter.h"

namespace {

// The first byte routes the rest: even into the resource, odd into the data library.
void Save(const std::string& folder, const std::string& name, std::uint8_t route, const tools::Bytes& bytes)
{
    tools::Bytes routed{route};
    routed.insert(routed.end(), bytes.begin(), bytes.end());
    seed::Write(folder, name, routed);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string folder = seed::Folder(argc, argv);
    tools::DataTableWriter embedded;
    embedded.AddFile("a", {1, 2, 3});
    embedded.AddFile("x.txt", {'h', 'i'}, 1);
    Save(folder, "embedded", 0, tools::NonVolatileResource("", false, embedded.Table(false)));

    tools::VolumeWriter boot;
    boot.Add("readme.txt", {'b', 'o', 'o', 't'});
    tools::DataTableWriter library;
    library.AddFile("a", {4, 5, 6, 7});
    library.AddVolume("boot.vol", boot.Image());
    library.AddFile("x.txt", {'t', 'e', 'x', 't'});
    Save(folder, "library", 1, library.Table());
    return 0;
}
