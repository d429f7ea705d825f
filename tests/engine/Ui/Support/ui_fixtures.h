#pragma once
// Fixtures of the text tests: a data folder of loose files that the engine opens by name, and
// fonts of solid blocks whose sizes make layouts easy to predict.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "font/FontWriter.h"

namespace Ostrel::Testing {

// A folder of this process, made the engine's data folder while the object lives.
class DataFolder {
public:
    DataFolder();
    ~DataFolder();
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Ascent 8, descent -2, line gap 1. Every character of printable ASCII, U+00A0 and the
// code points listed is a solid block `width` wide and 8 high (spaces are blank), with no
// spacing and no drop, except 'g', which drops 2. One variant: the block grown by 2 all round.
tools::FontSource BlockFont(unsigned width = 10, const std::vector<std::uint32_t>& extra = {});

}  // namespace Ostrel::Testing
