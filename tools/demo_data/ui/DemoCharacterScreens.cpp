/*
 * Paints the character screens' pictures from small functions that give a colour for each pixel
 * centre. Save runs such a function over the whole picture and writes the file. The painters stack
 * layers from back to front: each shape helper returns a coverage from 0 to 1, and Over lays a
 * colour on the result so far, starting from clear black. The sizes inside a painter are fixed
 * pixel positions, so they must agree with the size passed to Save.
 */
#include "ui/DemoCharacterScreens.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "files/Files.h"
#include "models/DemoAnimals.h"
#include "picture/PictureWriter.h"
#include "support/DemoLettering.h"

namespace {

using Colour = std::array<float, 4>;
// Colour and coverage of the pixel centre (x, y), y down from the top left.
using Paint = std::function<Colour(float x, float y)>;

// Channels are clamped before the cast to a byte, which cuts off the fraction: 0.55 becomes 140.
void Save(const std::string& folder, const char* name, unsigned width, unsigned height, const Paint& paint)
{
    tools::RgbaImage image{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            const Colour c = paint(float(x) + 0.5f, float(y) + 0.5f);
            std::uint8_t* pixel = &image.pixels[(std::size_t(y) * width + x) * 4];
            for (int i = 0; i < 4; ++i)
                pixel[i] = std::uint8_t(255 * std::clamp(c[std::size_t(i)], 0.0f, 1.0f));
        }
    tools::ReplaceFile(folder + "/" + name, tools::WriteImage(image, {int(width / 2), int(height / 2)}));
}

// Coverage of an ellipse, smoothed over about a pixel.
float Ellipse(float x, float y, float cx, float cy, float rx, float ry)
{
    // The distance is 1 on the rim, where coverage is one half. Scaling by the smaller radius
    // turns it back into rough pixels.
    const float d = std::hypot((x - cx) / rx, (y - cy) / ry);
    return std::clamp((1.0f - d) * std::min(rx, ry) + 0.5f, 0.0f, 1.0f);
}

// Coverage of a rounded rectangle inset from the picture's edges.
float Rounded(float x, float y, float width, float height, float inset, float radius)
{
    // Distance beyond the inner rectangle that the corner circles are centred on. For width 56,
    // inset 2 and radius 8, x = 2 gives 26 - 18 = 8, the radius itself, so coverage there is one
    // half.
    const float qx = std::max(std::abs(x - width / 2) - (width / 2 - inset - radius), 0.0f);
    const float qy = std::max(std::abs(y - height / 2) - (height / 2 - inset - radius), 0.0f);
    return std::clamp(radius - std::hypot(qx, qy) + 0.5f, 0.0f, 1.0f);
}

// Mixes the colours by coverage alone; the top's own alpha counts only towards the result's alpha.
// That takes the larger of the two, so a layer never makes what lies below more transparent.
Colour Over(const Colour& top, float cover, const Colour& below)
{
    Colour out;
    for (int i = 0; i < 3; ++i)
        out[std::size_t(i)] = top[std::size_t(i)] * cover + below[std::size_t(i)] * (1 - cover);
    out[3] = std::max(cover * top[3], below[3]);
    return out;
}

// A right-pointing arrow head in the box, mirrored for a left one.
float Arrow(float x, float y, float width, float height, bool right)
{
    const float u = right ? x / width : 1 - x / width;
    const float v = std::abs(y / height - 0.5f) * 2;
    // The base at u = 0.2 spans the full height and the point lies at u = 0.85; halfway, at 0.525,
    // half the height is left. Points outside the box fail these tests, so callers need not clip.
    return u > 0.2f && u < 0.85f && v < (0.85f - u) / 0.65f ? 1.0f : 0.0f;
}

// The species' head: a face in its first skin's coat with two eyes and the ears of its kind.
Paint Head(int species)
{
    // Looked up once and captured by value, since the painter runs after this function has
    // returned.
    const DemoFur fur = DemoSkinFur(species, 0);
    return [fur, species](float x, float y) {
        const Colour coat = {fur.coat[0], fur.coat[1], fur.coat[2], 1};
        Colour c = {0, 0, 0, 0};
        const float earHeight = species == 1 ? 30 : species == 2 ? 22 : 16;
        const float ears = std::max(Ellipse(x, y, 24, 26, 9, earHeight), Ellipse(x, y, 64, 26, 9, earHeight));
        c = Over(coat, ears, c);
        // The face comes after the ears so that it hides their lower ends.
        c = Over(coat, Ellipse(x, y, 44, 50, 30, 28), c);
        const float eyes = std::max(Ellipse(x, y, 34, 44, 4, 5), Ellipse(x, y, 54, 44, 4, 5));
        c = Over({0.08f, 0.08f, 0.1f, 1}, eyes, c);
        const Colour nose = species == 0 ? Colour{0.95f, 0.6f, 0.1f, 1} : Colour{0.2f, 0.12f, 0.1f, 1};
        return Over(nose, Ellipse(x, y, 44, 62, species == 1 ? 12 : 7, 5), c);
    };
}

// A trigger: a rounded cap with an arrow round the way it turns the character.
Paint Trigger(bool right)
{
    return [right](float x, float y) {
        Colour c = Over({0.25f, 0.27f, 0.32f, 1}, Rounded(x, y, 80, 56, 2, 14), {0, 0, 0, 0});
        // The arrow's 40 by 28 box starts at (20, 14), which centres it on the 80 by 56 cap.
        return Over({0.95f, 0.95f, 0.95f, 1}, Arrow(x - 20, y - 14, 40, 28, right), c);
    };
}

// A key cap with its letter on it.
Paint Key(const char* letter)
{
    // Shared, so that copies of the painter use one lettering and keep it alive.
    const auto mark = std::make_shared<Lettering>(letter, 30);
    // Whole-pixel offsets keep each sample in the middle of a lettering cell, so the letter stays
    // sharp.
    const float left = std::round((56 - mark->Width()) / 2), top = std::round((56 - mark->Height()) / 2);
    return [mark, left, top](float x, float y) {
        Colour c = Over({0.9f, 0.9f, 0.88f, 1}, Rounded(x, y, 56, 56, 2, 8), {0, 0, 0, 0});
        // Only 30 percent of the grey is laid on, which tints the inner face: 0.9 becomes about
        // 0.795.
        c = Over({0.55f, 0.55f, 0.55f, 1}, Rounded(x, y, 56, 56, 6, 6) * 0.3f, c);
        return Over({0.15f, 0.15f, 0.18f, 1}, mark->Cover(x - left, y - top), c);
    };
}

}  // namespace

void WriteDemoCharacterScreens(const std::string& folder)
{
    Save(folder, "characterStage.image", 400, 520, [](float x, float y) {
        Colour c = Over({0.12f, 0.16f, 0.3f, 0.55f}, Rounded(x, y, 400, 520, 4, 40), {0, 0, 0, 0});
        c[3] = std::min(c[3], 0.55f);
        const float floor = Ellipse(x, y, 200, 400, 150, 36);
        c = Over({0.55f, 0.5f, 0.7f, 1}, floor, c);
        // Smaller and 4 pixels higher than the floor below it, so the darker rim shows 12 pixels
        // at the front and 4 at the back.
        return Over({0.75f, 0.72f, 0.9f, 1}, Ellipse(x, y, 200, 396, 138, 28), c);
    });
    Save(folder, "itemBox.image", 128, 128, [](float x, float y) {
        const Colour c = Over({0.95f, 0.85f, 0.4f, 1}, Rounded(x, y, 128, 128, 2, 16), {0, 0, 0, 0});
        // Inset 8 against 2 leaves a yellow frame 6 pixels wide.
        return Over({0.2f, 0.25f, 0.45f, 1}, Rounded(x, y, 128, 128, 8, 12), c);
    });
    // The order must follow the species numbers, because Head picks the coat, ears and nose by the
    // same index.
    const char* const heads[4] = {"head_bird.image", "head_horse.image", "head_cat.image", "head_dog.image"};
    for (int species = 0; species < 4; ++species)
        Save(folder, heads[species], 88, 88, Head(species));
    Save(folder, "button_leftTrigger.image", 80, 56, Trigger(false));
    Save(folder, "button_rightTrigger.image", 80, 56, Trigger(true));
    Save(folder, "button_kb_L.image", 56, 56, Key("L"));
    Save(folder, "button_kb_R.image", 56, 56, Key("R"));
    Save(folder, "navArrow_right.image", 72, 56, [](float x, float y) {
        return Over({0.95f, 0.8f, 0.2f, 1}, Arrow(x, y, 72, 56, true), {0, 0, 0, 0});
    });
}
