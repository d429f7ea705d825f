// The demo pictures: a coin, the mouse cursor and a spinning loading animation.

#include "ui/DemoPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "files/Files.h"
#include "picture/PictureWriter.h"

namespace {

constexpr float kPi = 3.14159265f;

// Coverage of a disc of that radius around the centre at a pixel, smoothed over one pixel.
float Disc(float x, float y, float centreX, float centreY, float radius)
{
    // Measured from the pixel's middle, hence the half added to x and y. With radius 30, a
    // distance of 29.5 gives 1, 30 gives 0.5 and 30.5 gives 0.
    const float distance = std::hypot(x + 0.5f - centreX, y + 0.5f - centreY);
    return std::clamp(radius - distance + 0.5f, 0.0f, 1.0f);
}

tools::RgbaImage Coin()
{
    constexpr unsigned kCoin = 64;
    tools::RgbaImage image{kCoin, kCoin, std::vector<std::uint8_t>(kCoin * kCoin * 4)};
    for (unsigned y = 0; y < kCoin; ++y) {
        for (unsigned x = 0; x < kCoin; ++x) {
            std::uint8_t* pixel = &image.pixels[(y * kCoin + x) * 4];
            // The rim is what lies outside radius 25, up to the coin's edge at 30. The shine
            // reaches about 20 from the middle, so the two never overlap and the channels stay
            // within a byte: at most 255, 250 and 190.
            const float rim = 1.0f - Disc(float(x), float(y), 32, 32, 25);
            const float shine = Disc(float(x), float(y), 24, 22, 7);
            pixel[0] = static_cast<std::uint8_t>(240 - rim * 60 + shine * 15);
            pixel[1] = static_cast<std::uint8_t>(190 - rim * 70 + shine * 60);
            pixel[2] = static_cast<std::uint8_t>(40 + shine * 150);
            pixel[3] = static_cast<std::uint8_t>(255 * Disc(float(x), float(y), 32, 32, 30));
        }
    }
    return image;
}

tools::RgbaImage Cursor()
{
    constexpr unsigned kCursor = 32;
    tools::RgbaImage image{kCursor, kCursor, std::vector<std::uint8_t>(kCursor * kCursor * 4)};
    for (unsigned y = 0; y < kCursor; ++y) {
        for (unsigned x = 0; x < kCursor; ++x) {
            // An arrow from the tip at the top left: a triangle with a black outline.
            const bool inside = x <= y / 2 + 1 && y < 24;
            // Row y is filled from x = 0 to y / 2 + 1 in whole numbers: row 10 covers 0 to 6,
            // black at both ends and white between. Row 23 closes the arrow in black.
            const bool edge = inside && (x == 0 || x == y / 2 + 1 || y == 23);
            std::uint8_t* pixel = &image.pixels[(y * kCursor + x) * 4];
            const std::uint8_t shade = edge ? 0 : 255;
            pixel[0] = pixel[1] = pixel[2] = shade;
            pixel[3] = inside ? 255 : 0;
        }
    }
    return image;
}

tools::RgbaImage LoadingFrame(unsigned frame, unsigned frames)
{
    constexpr unsigned kSide = 64;
    tools::RgbaImage image{kSide, kSide, std::vector<std::uint8_t>(kSide * kSide * 4)};
    for (unsigned dot = 0; dot < frames; ++dot) {
        const float angle = 2.0f * kPi * float(dot) / float(frames);
        // Sine for x and minus cosine for y put dot 0 at the top and run clockwise, as y grows
        // downwards: dot 3 of 12 sits at (54, 32).
        const float cx = 32.0f + 22.0f * std::sin(angle), cy = 32.0f - 22.0f * std::cos(angle);
        // The bright dot and a fading tail behind it.
        const unsigned behind = (frame + frames - dot) % frames;
        // Steps behind the bright dot give 1, 0.78, 0.56 and 0.34, then a steady 0.25. Adding
        // frames before subtracting keeps the unsigned value from wrapping: frame 0, dot 11 gives
        // 1.
        const float light = behind < 4 ? 1.0f - float(behind) * 0.22f : 0.25f;
        for (unsigned y = 0; y < kSide; ++y) {
            for (unsigned x = 0; x < kSide; ++x) {
                const float cover = Disc(float(x), float(y), cx, cy, 5.0f);
                std::uint8_t* pixel = &image.pixels[(y * kSide + x) * 4];
                // Pixels outside this dot must be left alone, or each later dot would recolour the
                // ones already drawn.
                if (cover <= 0.0f)
                    continue;
                pixel[0] = static_cast<std::uint8_t>(90 + 165 * light);
                pixel[1] = static_cast<std::uint8_t>(160 + 95 * light);
                pixel[2] = 255;
                pixel[3] = std::max(pixel[3], static_cast<std::uint8_t>(255 * cover * light));
            }
        }
    }
    return image;
}

std::vector<std::uint8_t> Loading()
{
    constexpr unsigned kFrames = 12;
    std::vector<tools::RgbaImage> pictures;
    tools::AnimSequenceSource spin{"spin", {}};
    for (unsigned frame = 0; frame < kFrames; ++frame) {
        pictures.push_back(LoadingFrame(frame, kFrames));
        // The frame's number is the index of the picture pushed just before it. As there are as
        // many frames as dots, the light moves one dot a frame and the loop closes without a jump.
        spin.frames.push_back({frame, {32, 32}});
    }
    return tools::WriteAnim(pictures, {spin});
}

}  // namespace

void WriteDemoPictures(const std::string& folder)
{
    tools::ReplaceFile(folder + "/coin.image", tools::WriteImage(Coin(), {32, 32}));
    tools::ReplaceFile(folder + "/pc_cursor.image", tools::WriteImage(Cursor(), {0, 0}));
    tools::ReplaceFile(folder + "/loading.anim", Loading());
}
