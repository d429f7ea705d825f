#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using DemoFile = std::pair<std::string, std::vector<std::uint8_t>>;

// Packs the files, each under its name, into the volume of that name in the folder.
void PackDemoVolume(const std::string& folder, const std::string& name, std::vector<DemoFile> files);
