/*
 * Builds a texture file in memory: the sides are checked, the twelve header bytes laid down, the
 * buffer grown by the exact size of the pixels, and these copied or block-compressed in place
 * behind the header. The check comes first because the logarithms and block counts are exact only
 * for the sides it lets through.
 */
#include "texture/TextureWriter.h"

#include <squish.h>

#include <stdexcept>

namespace tools {

namespace {

constexpr unsigned kMaxSize = 2048;

// Counts up to the first power of two not below the value: 256 gives 8, 1 gives 0. Other values
// round up, so 100 gives 7.
unsigned Log2(unsigned value)
{
    unsigned log = 0;
    while ((1u << log) < value)
        ++log;
    return log;
}

bool IsCompressed(TextureFormat format)
{
    return format != TextureFormat::Rgba8;
}

// A power of two has a single bit set, so side & (side - 1) is 0: 64 & 63 is 0, but 96 & 95 is 64.
// Zero would pass that test and is refused by the minimum.
void CheckSize(TextureFormat format, unsigned width, unsigned height)
{
    const unsigned minimum = IsCompressed(format) ? 4 : 1;
    for (const unsigned side : {width, height})
        if (side < minimum || side > kMaxSize || (side & (side - 1)) != 0)
            throw std::invalid_argument("texture sides must be powers of two from " + std::to_string(minimum) +
                                        " to 2048, not " + std::to_string(width) + " x " + std::to_string(height));
}

int SquishFlags(TextureFormat format)
{
    switch (format) {
    case TextureFormat::Bc1:
        return squish::kDxt1;
    case TextureFormat::Bc2:
        return squish::kDxt3;
    default:
        return squish::kDxt5;
    }
}

}  // namespace

// A compressed block covers 4 x 4 pixels, so 256 x 128 in BC1 is 64 x 32 blocks of 8 bytes, 16384
// in all. The divisions drop a remainder, which is why compressed sides start at 4.
std::size_t TexturePixelBytes(TextureFormat format, unsigned width, unsigned height)
{
    switch (format) {
    case TextureFormat::Rgba8:
        return std::size_t(width) * height * 4;
    case TextureFormat::Bc1:
        return std::size_t(width / 4) * (height / 4) * 8;
    default:
        return std::size_t(width / 4) * (height / 4) * 16;
    }
}

std::uint8_t TransparencyFlags(const std::uint8_t* rgba, unsigned width, unsigned height, AlphaUse use)
{
    for (std::size_t i = 0; i < std::size_t(width) * height; ++i) {
        if (rgba[i * 4 + 3] != 255)
            return use == AlphaUse::Blend ? 3 : 1;
    }
    return 0;
}

std::vector<std::uint8_t> WriteTexture(const std::uint8_t* rgba, unsigned width, unsigned height, TextureFormat format,
                                       AlphaUse use)
{
    CheckSize(format, width, height);
    std::vector<std::uint8_t> file = {'O',
                                      'T',
                                      'E',
                                      'X',
                                      1,
                                      static_cast<std::uint8_t>(format),
                                      static_cast<std::uint8_t>(Log2(width)),
                                      static_cast<std::uint8_t>(Log2(height)),
                                      1,
                                      TransparencyFlags(rgba, width, height, use),
                                      0,
                                      0};
    const std::size_t header = file.size();
    // The buffer needs its full size before the pixels go in: neither std::copy nor CompressImage
    // makes room for what it writes.
    file.resize(header + TexturePixelBytes(format, width, height));
    if (format == TextureFormat::Rgba8)
        std::copy(rgba, rgba + std::size_t(width) * height * 4, file.begin() + header);
    else
        squish::CompressImage(rgba, static_cast<int>(width), static_cast<int>(height), file.data() + header,
                              SquishFlags(format) | squish::kColourIterativeClusterFit);
    return file;
}

TextureFormat ParseTextureFormat(const std::string& name)
{
    if (name == "rgba8")
        return TextureFormat::Rgba8;
    if (name == "bc1")
        return TextureFormat::Bc1;
    if (name == "bc2")
        return TextureFormat::Bc2;
    if (name == "bc3")
        return TextureFormat::Bc3;
    throw std::invalid_argument("unknown texture format \"" + name + "\" (rgba8, bc1, bc2 or bc3)");
}

}  // namespace tools
