/*
 * Builds the controls' pictures in memory and returns them as pairs of file name and image bytes,
 * without touching the disk. Icon does the pixel loop for all of them: it hands the paint function
 * a position measured from the centre and a colour to fill in, and takes the returned number as
 * coverage. Most shapes are drawn by comparing that position with distances or with a second,
 * smaller rounded rectangle, which gives the border.
 */
#include "ui/DemoControlsArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "picture/PictureWriter.h"

namespace {

struct Rgb {
    float r, g, b;
};

// A centred picture whose pixels the function colours (x right, y up from the centre) and covers.
template <class Paint>
std::vector<std::uint8_t> Icon(unsigned width, unsigned height, Paint paint)
{
    tools::RgbaImage image{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    for (unsigned row = 0; row < height; ++row) {
        for (unsigned column = 0; column < width; ++column) {
            // White unless the paint function sets it. The function must run before the bytes are
            // written, since it fills this in by reference.
            Rgb colour{1, 1, 1};
            // Rows run downwards but y runs up, hence the opposite signs: in a 36 by 36 picture
            // the top left pixel is at (-17.5, 17.5).
            const float x = float(column) + 0.5f - float(width) / 2, y = float(height) / 2 - float(row) - 0.5f;
            const float cover = std::clamp(paint(x, y, colour), 0.0f, 1.0f);
            std::uint8_t* pixel = &image.pixels[(std::size_t(row) * width + column) * 4];
            pixel[0] = std::uint8_t(255 * std::clamp(colour.r, 0.0f, 1.0f));
            pixel[1] = std::uint8_t(255 * std::clamp(colour.g, 0.0f, 1.0f));
            pixel[2] = std::uint8_t(255 * std::clamp(colour.b, 0.0f, 1.0f));
            pixel[3] = std::uint8_t(255 * cover);
        }
    }
    return tools::WriteImage(image, {int(width / 2), int(height / 2)});
}

// Coverage of a rounded rectangle of the half sizes around the centre, smoothed over one pixel.
float Rounded(float x, float y, float half_width, float half_height, float radius)
{
    // How far the point lies past the straight part of the edge; both are 0 inside, where coverage
    // is full for a radius of at least half a pixel.
    const float dx = std::max(std::fabs(x) - (half_width - radius), 0.0f);
    const float dy = std::max(std::fabs(y) - (half_height - radius), 0.0f);
    return std::clamp(radius - std::hypot(dx, dy) + 0.5f, 0.0f, 1.0f);
}

// A face button: a disc in its colour with a light ring.
std::vector<std::uint8_t> FaceButton(Rgb colour)
{
    return Icon(36, 36, [colour](float x, float y, Rgb& c) {
        const float distance = std::hypot(x, y);
        // The ring runs from 14 out to the rim, where coverage falls from 1 at 16.5 to 0 at 17.5.
        c = distance > 14.0f ? Rgb{0.9f, 0.9f, 0.9f} : colour;
        return std::clamp(17.5f - distance, 0.0f, 1.0f);
    });
}

// A d-pad arm: a dark key with a white triangle pointing along (dx, dy).
std::vector<std::uint8_t> Arrow(float dx, float dy)
{
    return Icon(36, 36, [dx, dy](float x, float y, Rgb& c) {
        // Distance along the direction and sideways from it, so one test draws all four arrows;
        // (dx, dy) must have length 1 to keep the size. For (0, 1) they are y and |x|.
        const float along = x * dx + y * dy, across = std::fabs(x * dy - y * dx);
        // Half as wide as 0.6 times the way left to the tip: 9.6 at the base, where along is -7,
        // and 0 at 9.
        const bool triangle = along > -7.0f && along < 9.0f && across < (9.0f - along) * 0.6f;
        c = triangle ? Rgb{1, 1, 1} : Rgb{0.2f, 0.2f, 0.25f};
        return Rounded(x, y, 17, 17, 6);
    });
}

// A small arrow button of the options' volume rows, pointing left or right.
std::vector<std::uint8_t> SmallArrow(float direction)
{
    return Icon(40, 40, [direction](float x, float y, Rgb& c) {
        // A direction of -1 mirrors the picture, so the tip always lies at along = 10.
        const float along = x * direction;
        const bool triangle = along > -8.0f && along < 10.0f && std::fabs(y) < (10.0f - along) * 0.6f;
        c = triangle ? Rgb{1, 1, 1} : Rgb{0.15f, 0.35f, 0.6f};
        return std::max(triangle ? 1.0f : 0.0f, std::clamp(19.5f - std::hypot(x, y), 0.0f, 1.0f));
    });
}

// A rounded dark key whose upper corner on the trigger's own side is light: for the right one,
// where x > 0 and y > 4.
std::vector<std::uint8_t> Trigger(bool right)
{
    return Icon(36, 30, [right](float x, float y, Rgb& c) {
        c = (right ? x > 0 : x < 0) && y > 4 ? Rgb{0.9f, 0.9f, 0.9f} : Rgb{0.35f, 0.35f, 0.4f};
        return Rounded(x, y, 17, 14, 8);
    });
}

}  // namespace

std::vector<DemoFile> DemoControlsArt()
{
    return {
        {"navOption.image", Icon(140, 52,
                                 [](float x, float y, Rgb& c) {
                                     // Inside the outer shape but outside one 3 pixels smaller
                                     // each way is border. Testing against one half puts the
                                     // colour change on the inner shape's edge.
                                     const bool border = Rounded(x, y, 67, 23, 12) < 0.5f;
                                     c = border ? Rgb{1, 1, 1} : Rgb{0.2f, 0.45f, 0.3f};
                                     // The half sizes are those of the whole picture, so the
                                     // straight sides fill it to the last pixel and only the
                                     // corners are clear.
                                     return Rounded(x, y, 70, 26, 14);
                                 })},
        {"pageCounter.image",
         Icon(84, 40,
              [](float x, float y, Rgb& c) {
                  // The same border test with a gap of 2 pixels.
                  c = Rounded(x, y, 40, 18, 8) < 0.5f ? Rgb{0.85f, 0.75f, 0.35f} : Rgb{0.06f, 0.08f, 0.16f};
                  return Rounded(x, y, 42, 20, 10);
              })},
        {"small_navArrow_left.image", SmallArrow(-1)},
        {"small_navArrow_right.image", SmallArrow(1)},
        {"button_a.image", FaceButton({0.2f, 0.7f, 0.25f})},
        {"button_b.image", FaceButton({0.8f, 0.2f, 0.2f})},
        {"button_X.image", FaceButton({0.2f, 0.4f, 0.85f})},
        {"button_Y.image", FaceButton({0.9f, 0.75f, 0.15f})},
        {"arrow_up.image", Arrow(0, 1)},
        {"arrow_down.image", Arrow(0, -1)},
        {"arrow_left.image", Arrow(-1, 0)},
        {"arrow_right.image", Arrow(1, 0)},
        {"button_leftTrigger.image", Trigger(false)},
        {"button_rightTrigger.image", Trigger(true)},
        {"button_start.image",
         Icon(40, 22,
              [](float x, float y, Rgb& c) {
                  // A white block 12 wide and 10 high in the middle of the key.
                  c = std::fabs(x) < 6 && std::fabs(y) < 5 ? Rgb{1, 1, 1} : Rgb{0.3f, 0.3f, 0.35f};
                  // With radius 10 against a half height of 11, the ends are almost half circles.
                  return Rounded(x, y, 20, 11, 10);
              })},
    };
}
