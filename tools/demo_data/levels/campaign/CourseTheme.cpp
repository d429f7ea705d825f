/*
 * Holds the look and sound of each campaign theme as constant data, and turns a theme into two
 * assets, a texture and a hum. For the texture, Shade gives the brightness of one pixel of the
 * theme's pattern, and CourseTexture fills a grey image with it and encodes that as Bc1. The hum
 * passes the theme's notes to DemoTune. Both file names are built from the theme's name, so
 * renaming a theme renames both files.
 */
#include "levels/campaign/CourseTheme.h"

#include <cmath>

#include "audio/DemoTune.h"
#include "texture/TextureWriter.h"

// Effects come from the theme's particle bank where its levels load one, else from the banks
// every level loads.
const CourseTheme kMall = {"mall",
                           {0.85f, 0.82f, 0.78f, 1},
                           {0.3f, 0.55f, 0.85f, 1},
                           {0.9f, 0.6f, 0.7f, 1},
                           {0.95f, 0.95f, 0.4f, 1},
                           {0.75f, 0.9f, 1.0f, 1},
                           CoursePattern::Tiles,
                           "Mall_Sparkle",
                           {523, 659, 784, 0}};
// The values go by position: name, floor, platform, wall, trim, sky, pattern, effect, hum. Two
// swapped colours still compile, so check them against the struct's order.
const CourseTheme kCheeseMines = {
    "cheese_mines",         {0.45f, 0.35f, 0.25f, 1}, {0.95f, 0.8f, 0.25f, 1}, {0.35f, 0.28f, 0.22f, 1},
    {0.6f, 0.6f, 0.65f, 1}, {0.12f, 0.1f, 0.08f, 1},  CoursePattern::Dots,     "Cheese_Drip",
    {131, 0, 147, 0}};
const CourseTheme kArea91 = {"Area_91",
                             {0.8f, 0.7f, 0.5f, 1},
                             {0.55f, 0.6f, 0.55f, 1},
                             {0.4f, 0.45f, 0.4f, 1},
                             {0.3f, 0.95f, 0.4f, 1},
                             {0.05f, 0.05f, 0.2f, 1},
                             CoursePattern::Grid,
                             "Area91_Glow",
                             {330, 0, 494, 0, 440}};
// The ghost ship and the graveyard name this same effect, so it has to come from a bank that every
// level loads.
const CourseTheme kAssembly = {"vexco_assembly",        {0.4f, 0.42f, 0.45f, 1},      {0.95f, 0.55f, 0.1f, 1},
                               {0.3f, 0.32f, 0.36f, 1}, {0.95f, 0.9f, 0.2f, 1},       {0.5f, 0.55f, 0.6f, 1},
                               CoursePattern::Stripes,  "Full_Object_Interact_Const", {147, 147, 0, 196}};
const CourseTheme kLabs = {
    "vexco_labs",          {0.9f, 0.93f, 0.95f, 1}, {0.3f, 0.8f, 0.85f, 1}, {0.75f, 0.8f, 0.85f, 1},
    {0.6f, 0.3f, 0.9f, 1}, {0.85f, 0.95f, 1.0f, 1}, CoursePattern::Grid,    "Labs_Bubbles",
    {698, 0, 880, 0}};
const CourseTheme kGhostShip = {
    "ghost_ship",          {0.35f, 0.25f, 0.2f, 1}, {0.45f, 0.35f, 0.3f, 1}, {0.25f, 0.3f, 0.35f, 1},
    {0.5f, 0.9f, 0.8f, 1}, {0.1f, 0.15f, 0.25f, 1}, CoursePattern::Waves,    "Full_Object_Interact_Const",
    {123, 0, 0, 147, 0, 0}};
const CourseTheme kGraveyard = {
    "graveyard",           {0.3f, 0.4f, 0.25f, 1},  {0.55f, 0.55f, 0.58f, 1}, {0.4f, 0.38f, 0.42f, 1},
    {0.7f, 0.4f, 0.9f, 1}, {0.2f, 0.12f, 0.25f, 1}, CoursePattern::Stones,    "Full_Object_Interact_Const",
    {110, 0, 104, 0}};

namespace {

// The periods of 8 and 16 used below divide 64, so those patterns repeat without a seam; the side
// is also a multiple of Bc1's 4-pixel block.
constexpr unsigned kSide = 64;

// How light the pattern is at the pixel, from a little below full to full.
float Shade(CoursePattern pattern, unsigned x, unsigned y)
{
    const auto line = [](unsigned at, unsigned period, unsigned width) { return at % period < width; };
    switch (pattern) {
    case CoursePattern::Tiles:
        return line(x, 16, 1) || line(y, 16, 1) ? 0.7f : 1.0f;
    case CoursePattern::Planks:
        // Each board is 8 pixels high and shifts its joints by 23: the first has them at x = 0 and
        // 40, the second at 17 and 57. Elsewhere the grain takes one of five shades from 0.9 to 1.
        return line(y, 8, 1) || line(x + (y / 8) * 23, 40, 1) ? 0.72f : 0.9f + 0.1f * float((x * 7) % 5) / 4;
    case CoursePattern::Stripes:
        return (x + y) % 16 < 8 ? 1.0f : 0.75f;
    case CoursePattern::Dots: {
        // The conversion to float comes before the subtraction, since an unsigned 0 - 8 would wrap
        // round.
        const float dx = float(x % 16) - 8, dy = float(y % 16) - 8;
        return dx * dx + dy * dy < 12 ? 0.7f : 1.0f;
    }
    case CoursePattern::Bricks:
        // Every other row shifts by half a brick, putting its joints at x = 8, 24 and so on.
        return line(y, 8, 1) || line(x + (y / 8 % 2) * 8, 16, 1) ? 0.7f : 1.0f;
    case CoursePattern::Grid:
        return line(x, 8, 1) || line(y, 8, 1) ? 0.8f : 1.0f;
    case CoursePattern::Waves:
        // The inner sine bends the bands sideways by up to 5 pixels (2 / 0.4); the result stays
        // between 0.7 and 1.
        return 0.85f + 0.15f * std::sin(float(x) * 0.4f + 2 * std::sin(float(y) * 0.2f));
    case CoursePattern::Stones:
        // Cells of 6 x 5 pixels take one of five shades. The cell at x = 6, y = 0 gives 13 % 5 =
        // 3, so 0.95; cells side by side or stacked differ.
        return 0.8f + 0.2f * float((x / 6 * 13 + y / 5 * 7) % 5) / 4;
    }
    // Reached only by a value outside the enumerators.
    return 1.0f;
}

}  // namespace

std::string CourseTextureName(const CourseTheme& theme)
{
    return std::string(theme.name) + "_pattern.texture";
}

std::vector<std::uint8_t> CourseTexture(const CourseTheme& theme)
{
    std::vector<std::uint8_t> rgba(kSide * kSide * 4);
    for (unsigned y = 0; y < kSide; ++y)
        for (unsigned x = 0; x < kSide; ++x) {
            // The cast truncates, so 0.7 becomes 178. Shade must stay within 0 to 1 for the result
            // to fit a byte.
            const auto value = static_cast<std::uint8_t>(255 * Shade(theme.pattern, x, y));
            std::uint8_t* pixel = &rgba[(y * kSide + x) * 4];
            pixel[0] = pixel[1] = pixel[2] = value;
            pixel[3] = 255;
        }
    return tools::WriteTexture(rgba.data(), kSide, kSide, tools::TextureFormat::Bc1);
}

std::string CourseHumName(const CourseTheme& theme)
{
    return std::string("Amb_") + theme.name + "_LP.wave";
}

std::vector<std::uint8_t> CourseHum(const CourseTheme& theme)
{
    return DemoTune(theme.hum, 0.5f, 0.25f);
}
