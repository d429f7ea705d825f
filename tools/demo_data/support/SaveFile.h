#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes the bytes as the file at the path, replacing it; throws when it cannot be written.
void SaveFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
