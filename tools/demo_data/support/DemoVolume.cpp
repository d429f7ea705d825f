#include "support/DemoVolume.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "support/SaveFile.h"
#include "volume/VolumeWriter.h"

std::vector<std::uint8_t> ReadDemoFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read \"" + path + "\"");
    return {std::istreambuf_iterator<char>(in), {}};
}

void PackDemoVolume(const std::string& folder, const std::string& name, std::vector<DemoFile> files)
{
    tools::VolumeWriter volume;
    for (auto& [file, bytes] : files)
        volume.Add(file, std::move(bytes));
    SaveFile(folder + "/" + name, tools::LooseVolume(volume.Image()));
}
