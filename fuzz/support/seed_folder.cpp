/*
 * Gives seed programs their command-line check and file output. Both helpers report trouble on
 * stderr and end the process themselves, with status 2 for a wrong argument count and 1 for a
 * failed write, so callers test no results.
 */
#include "seed_folder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace seed {

std::string Folder(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", std::filesystem::path(argv[0]).filename().c_str());
        std::exit(2);
    }
    return argv[1];
}

void Write(const std::string& folder, const std::string& name, const void* data, std::size_t size)
{
    const std::string path = folder + "/" + name;
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

}  // namespace seed
