// Writes kit-made .image and .anim files into a folder, as the fuzz target's first corpus.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "picture/PictureWriter.h"

namespace {

tools::RgbaImage Picture(unsigned width, unsigned height)
{
    tools::RgbaImage image{width, height, {}};
    for (unsigned i = 0; i < width * height; ++i)
        image.pixels.insert(image.pixels.end(), {std::uint8_t(i), std::uint8_t(i * 7), 90, std::uint8_t(i * 3)});
    return image;
}

void Save(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: seed_picture <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    tools::PictureOptions small;
    small.pieceSide = 8;
    Save(folder + "/tiled.image", tools::WriteImage(Picture(13, 5), {2, 3}, small));
    small.floatPositions = true;
    small.format = tools::TextureFormat::Bc3;
    Save(folder + "/float_bc3.image", tools::WriteImage(Picture(6, 6), {0, 0}, small));
    Save(folder + "/two.anim", tools::WriteAnim({Picture(4, 4), Picture(9, 3)},
                                                {{"a", {{0, {1, 1}}, {1, {0, 0}}}}, {"b", {{1, {4, 2}}}}}, small));
    return 0;
}
