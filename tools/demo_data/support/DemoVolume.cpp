/*
 * Adds the files to one volume in the order given, moving their bytes out of the function's own
 * list.
 */
#include "support/DemoVolume.h"

#include "files/Files.h"
#include "volume/VolumeWriter.h"

void PackDemoVolume(const std::string& folder, const std::string& name, std::vector<DemoFile> files)
{
    tools::VolumeWriter volume;
    for (auto& [file, bytes] : files)
        volume.Add(file, std::move(bytes));
    tools::ReplaceFile(folder + "/" + name, tools::LooseVolume(volume.Image()));
}
