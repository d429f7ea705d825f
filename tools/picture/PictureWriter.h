#pragma once
// The ".image" and ".anim" writers: pictures packed into square atlas pieces (RGBA8 or BC1-3)
// and cut into quads, laid out as the engine's readers expect (Gfx/Image/Image.h, Anim.h,
// PictureFile.h). A picture larger than a piece is cut into tiles; every tile keeps a one-pixel
// border of its own edge pixels in the piece, so filtering never picks up a neighbour.
//
// Origins are given from the picture's top-left pixel, x right and y down, and stored in the
// engine's picture coordinates (y up from the bottom edge).

#include <cstdint>
#include <string>
#include <vector>

#include "texture/PngReader.h"
#include "texture/TextureWriter.h"

namespace tools {

// The four bytes each file begins with, which the engine does not read: they tell the two kinds
// apart where a file's name does not.
constexpr char kImageTag[] = "OIMG";
constexpr char kAnimTag[] = "OANM";

struct PictureOptions {
    TextureFormat format = TextureFormat::Rgba8;
    // A power of two from 4 to 2048: the largest piece side.
    unsigned pieceSide = 256;
    // Vertex positions as floats instead of 16-bit integers.
    bool floatPositions = false;
};

struct Origin {
    int x = 0;
    int y = 0;
};

struct AnimFrameSource {
    unsigned picture = 0;
    Origin origin;
};

struct AnimSequenceSource {
    std::string name;
    std::vector<AnimFrameSource> frames;
};

// Pictures must be 1 to 65535 pixels a side, and frames must name pictures of the list;
// anything else throws std::invalid_argument.
std::vector<std::uint8_t> WriteImage(const RgbaImage& picture, Origin origin, const PictureOptions& options = {});
std::vector<std::uint8_t> WriteAnim(const std::vector<RgbaImage>& pictures,
                                    const std::vector<AnimSequenceSource>& sequences,
                                    const PictureOptions& options = {});

}  // namespace tools
