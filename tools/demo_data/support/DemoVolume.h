#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using DemoFile = std::pair<std::string, std::vector<std::uint8_t>>;

// The bytes of a file; throws when it cannot be read.
std::vector<std::uint8_t> ReadDemoFile(const std::string& path);
// Packs the files, each under its name, into the volume of that name in the folder.
void PackDemoVolume(const std::string& folder, const std::string& name, std::vector<DemoFile> files);
