#pragma once
// Source images for the content kit: any PNG that libpng reads, as RGBA rows from the top.

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct RgbaImage {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint8_t> pixels;  // width x height x 4
};

// Throws std::runtime_error naming the file when it cannot be read or is not a PNG.
RgbaImage ReadPng(const std::string& path);

}  // namespace tools
