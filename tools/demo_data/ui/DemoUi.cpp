// The demo menu pictures: rounded buttons in three states and a translucent panel behind them,
// the message box's frame and text button, and the corner brackets that frame the focused button.

#include "ui/DemoUi.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "files/Files.h"
#include "picture/PictureWriter.h"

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

// A corner of a frame: two bars of the thickness along the edges that meet at the corner, white
// with a dark rim. Right and bottom choose the corner.
tools::RgbaImage Bracket(unsigned side, unsigned thickness, bool right, bool bottom)
{
    tools::RgbaImage image{side, side, std::vector<std::uint8_t>(std::size_t(side) * side * 4)};
    for (unsigned y = 0; y < side; ++y) {
        for (unsigned x = 0; x < side; ++x) {
            const unsigned fromX = right ? side - 1 - x : x;
            const unsigned fromY = bottom ? side - 1 - y : y;
            const bool bar = fromX < thickness || fromY < thickness;
            const bool rim = fromX == 0 || fromY == 0 || (fromX == thickness - 1 && fromY >= thickness) ||
                             (fromY == thickness - 1 && fromX >= thickness) || fromX == side - 1 || fromY == side - 1;
            std::uint8_t* pixel = &image.pixels[(std::size_t(y) * side + x) * 4];
            const std::uint8_t shade = rim ? 40 : 255;
            pixel[0] = pixel[1] = shade;
            pixel[2] = rim ? 40 : 120;
            pixel[3] = bar ? 255 : 0;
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
    tools::ReplaceFile(
        folder + "/button_normal.image",
        tools::WriteImage(Box(kButtonWidth, kButtonHeight, 16, {0.16f, 0.32f, 0.62f, 1}, white), centre));
    tools::ReplaceFile(
        folder + "/button_highlighted.image",
        tools::WriteImage(Box(kButtonWidth, kButtonHeight, 16, {0.95f, 0.62f, 0.12f, 1}, white), centre));
    tools::ReplaceFile(
        folder + "/button_disabled.image",
        tools::WriteImage(Box(kButtonWidth, kButtonHeight, 16, {0.4f, 0.4f, 0.42f, 1}, {0.6f, 0.6f, 0.6f, 1}), centre));
    tools::ReplaceFile(
        folder + "/panel.image",
        tools::WriteImage(Box(360, 320, 24, {0.05f, 0.07f, 0.12f, 0.8f}, {0.55f, 0.7f, 0.95f, 0.9f}), {180, 160}));
    // The message box: a frame for a text 700 wide and two buttons below it. The pause menu, the
    // options and the controls are framed by it too, each over the last in one scene, so it is
    // opaque: the dialog underneath, still drawn, does not show through.
    tools::ReplaceFile(
        folder + "/messageBox.image",
        tools::WriteImage(Box(780, 460, 28, {0.08f, 0.1f, 0.2f, 1}, {0.85f, 0.75f, 0.35f, 1}), {390, 230}));
    tools::ReplaceFile(folder + "/pauseScreen_btn.image",
                       tools::WriteImage(Box(300, 64, 20, {0.2f, 0.45f, 0.3f, 1}, white), {150, 32}));
    // Each bracket's origin is a few pixels outside the corner it frames, so that it sits just
    // outside the button.
    constexpr unsigned kBracketSide = 24, kBracketBar = 6, kOutside = 4;
    const struct {
        const char* name;
        bool right, bottom;
    } brackets[] = {{"selectBracket_topLeft.image", false, false},
                    {"selectBracket_topRight.image", true, false},
                    {"selectBracket_bottomLeft.image", false, true},
                    {"selectBracket_bottomRight.image", true, true}};
    for (const auto& bracket : brackets) {
        const int x = bracket.right ? int(kBracketSide - kOutside) : int(kOutside);
        const int y = bracket.bottom ? int(kBracketSide - kOutside) : int(kOutside);
        tools::ReplaceFile(
            folder + "/" + bracket.name,
            tools::WriteImage(Bracket(kBracketSide, kBracketBar, bracket.right, bracket.bottom), {x, y}));
    }
}
