// Writes kit-made .image and .anim files into a folder, as the fuzz target's first corpus.

#include <string>
#include <vector>

#include "picture/PictureWriter.h"
#include "seed_folder.h"

namespace {

// Derives four bytes per pixel from its running index, each cut to eight bits, so neighbours
// differ: pixel 40 becomes 40, 24, 90, 120, since 280 wraps to 24.
tools::RgbaImage Picture(unsigned width, unsigned height)
{
    tools::RgbaImage image{width, height, {}};
    for (unsigned i = 0; i < width * height; ++i)
        image.pixels.insert(image.pixels.end(), {std::uint8_t(i), std::uint8_t(i * 7), 90, std::uint8_t(i * 3)});
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string folder = seed::Folder(argc, argv);
    tools::PictureOptions small;
    small.pieceSide = 8;
    seed::Write(folder, "tiled.image", tools::WriteImage(Picture(13, 5), {2, 3}, small));
    // The same options object carries on, so both files below keep the piece side of 8 and gain
    // float positions and Bc3; the tiled file has to be written before this.
    small.floatPositions = true;
    small.format = tools::TextureFormat::Bc3;
    seed::Write(folder, "float_bc3.image", tools::WriteImage(Picture(6, 6), {0, 0}, small));
    seed::Write(folder, "two.anim",
                tools::WriteAnim({Picture(4, 4), Picture(9, 3)},
                                 {{"a", {{0, {1, 1}}, {1, {0, 0}}}}, {"b", {{1, {4, 2}}}}}, small));
    return 0;
}
