#pragma once
// Pictures painted pixel by pixel from a function of the pixel's centre.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "picture/PictureWriter.h"

struct Colour {
    float r, g, b;
};

// A picture of the size whose pixels the function colours: it gives the colour and coverage.
template <class Paint>
tools::RgbaImage Picture(unsigned width, unsigned height, Paint paint)
{
    tools::RgbaImage image{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            Colour colour{0, 0, 0};
            const float cover = std::clamp(paint(float(x) + 0.5f, float(y) + 0.5f, colour), 0.0f, 1.0f);
            std::uint8_t* pixel = &image.pixels[(std::size_t(y) * width + x) * 4];
            pixel[0] = static_cast<std::uint8_t>(255 * std::clamp(colour.r, 0.0f, 1.0f));
            pixel[1] = static_cast<std::uint8_t>(255 * std::clamp(colour.g, 0.0f, 1.0f));
            pixel[2] = static_cast<std::uint8_t>(255 * std::clamp(colour.b, 0.0f, 1.0f));
            pixel[3] = static_cast<std::uint8_t>(255 * cover);
        }
    }
    return image;
}

// Coverage of a disc, smoothed over one pixel.
inline float Disc(float x, float y, float cx, float cy, float radius)
{
    return std::clamp(radius - std::hypot(x - cx, y - cy) + 0.5f, 0.0f, 1.0f);
}

// Coverage of a rectangle with rounded corners (left, top, width, height, corner radius).
inline float Rounded(float x, float y, float left, float top, float width, float height, float radius)
{
    const float dx = std::max(std::max(left + radius - x, x - (left + width - radius)), 0.0f);
    const float dy = std::max(std::max(top + radius - y, y - (top + height - radius)), 0.0f);
    return std::clamp(radius - std::hypot(dx, dy) + 0.5f, 0.0f, 1.0f);
}

// The picture with its origin at its centre, as the menus place them.
inline std::vector<std::uint8_t> CentredImage(const tools::RgbaImage& picture)
{
    return tools::WriteImage(picture, {int(picture.width / 2), int(picture.height / 2)});
}
