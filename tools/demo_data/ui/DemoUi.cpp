// The demo menu pictures: rounded buttons in three states and a translucent panel behind them.

#include "ui/DemoUi.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "picture/PictureWriter.h"
#include "support/SaveFile.h"

namespace {

struct Rgba {
    float r, g, b, a;
};

// Coverage of a rectangle with rounded corners at a pixel, smoothed over one pixel.
float RoundedBox(unsigned x, unsigned y, unsigned width, unsigned height, float radius)
{
    const float px = float(x) + 0.5f, py = float(y) + 0.5f;
    const float dx = std::max(std::max(radius - px, px - (float(width) - radius)), 0.0f);
    const float dy = std::max(std::max(radius - py, py - (float(height) - radius)), 0.0f);
    return std::clamp(radius - std::hypot(dx, dy) + 0.5f, 0.0f, 1.0f);
}

// A rounded box in the fill colour, lighter toward the top, with a border of 3 pixels.
tools::RgbaImage Box(unsigned width, unsigned height, float radius, Rgba fill, Rgba border)
{
    tools::RgbaImage image{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            const float outer = RoundedBox(x, y, width, height, radius);
            const float inner = x >= 3 && y >= 3 ? RoundedBox(x - 3, y - 3, width - 6, height - 6, radius - 3) : 0.0f;
            const float light = 1.15f - 0.3f * float(y) / float(height);
            const Rgba c = inner > 0.5f ? Rgba{fill.r * light, fill.g * light, fill.b * light, fill.a} : border;
            std::uint8_t* pixel = &image.pixels[(std::size_t(y) * width + x) * 4];
            pixel[0] = static_cast<std::uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255);
            pixel[1] = static_cast<std::uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255);
            pixel[2] = static_cast<std::uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255);
            pixel[3] = static_cast<std::uint8_t>(std::clamp(c.a * outer, 0.0f, 1.0f) * 255);
        }
    }
    return image;
}

}  // namespace

void WriteDemoUi(const std::string& folder)
{
    constexpr int kButtonWidth = 240, kButtonHeight = 56;
    const tools::Origin centre{kButtonWidth / 2, kButtonHeight / 2};
    const Rgba white{1, 1, 1, 1};
    SaveFile(folder + "/button_normal.image",
             tools::WriteImage(Box(kButtonWidth, kButtonHeight, 16, {0.16f, 0.32f, 0.62f, 1}, white), centre));
    SaveFile(folder + "/button_highlighted.image",
             tools::WriteImage(Box(kButtonWidth, kButtonHeight, 16, {0.95f, 0.62f, 0.12f, 1}, white), centre));
    SaveFile(
        folder + "/button_disabled.image",
        tools::WriteImage(Box(kButtonWidth, kButtonHeight, 16, {0.4f, 0.4f, 0.42f, 1}, {0.6f, 0.6f, 0.6f, 1}), centre));
    SaveFile(folder + "/panel.image",
             tools::WriteImage(Box(360, 320, 24, {0.05f, 0.07f, 0.12f, 0.8f}, {0.55f, 0.7f, 0.95f, 0.9f}), {180, 160}));
}
