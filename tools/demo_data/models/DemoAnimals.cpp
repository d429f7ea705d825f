/*
 * Paints the skins of each species and packs them, with the models already in the folder, into one
 * small volume a piece. DemoSkinFur picks two colours, which SkinTexture turns into the fur
 * texture and Swatch into the round picture for choosing it, so the two agree. The models are read
 * back from the folder, so WriteDemoAvatar must have run first.
 */
#include "models/DemoAnimals.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "files/Files.h"
#include "picture/PictureWriter.h"
#include "services/items/items.h"
#include "support/DemoVolume.h"
#include "texture/TextureWriter.h"

namespace {

constexpr int kDog = 3;
constexpr unsigned kSkinSide = 128;
constexpr unsigned kSwatchSide = 96;

// The dog's coats; the other species take theirs round the colour wheel from a hue of their own.
const DemoFur kDogFurs[10] = {
    {{0.78f, 0.55f, 0.3f}, {0.45f, 0.28f, 0.12f}}, {{0.92f, 0.88f, 0.8f}, {0.2f, 0.18f, 0.16f}},
    {{0.35f, 0.25f, 0.2f}, {0.7f, 0.55f, 0.4f}},   {{0.6f, 0.6f, 0.62f}, {0.3f, 0.3f, 0.34f}},
    {{0.95f, 0.8f, 0.5f}, {0.85f, 0.6f, 0.3f}},    {{0.15f, 0.14f, 0.14f}, {0.55f, 0.5f, 0.45f}},
    {{0.85f, 0.45f, 0.2f}, {0.98f, 0.92f, 0.85f}}, {{0.55f, 0.4f, 0.3f}, {0.25f, 0.18f, 0.12f}},
    {{0.98f, 0.98f, 0.95f}, {0.8f, 0.65f, 0.45f}}, {{0.45f, 0.5f, 0.6f}, {0.8f, 0.82f, 0.9f}},
};

// Hue (0 to 1 round the wheel), saturation and value to red, green and blue.
std::array<float, 3> Hsv(float hue, float saturation, float value)
{
    // Each channel is the same curve shifted round the wheel: k runs from 0 to 6, and the clamp
    // takes the full saturation off where k is 1 to 3. For hue 0, red has k 5 and keeps the value,
    // while green (k 3) and blue (k 1) drop to value * (1 - saturation).
    const auto channel = [&](float n) {
        const float k = std::fmod(n + hue * 6.0f, 6.0f);
        return value - value * saturation * std::clamp(std::min(k, 4.0f - k), 0.0f, 1.0f);
    };
    return {channel(5), channel(3), channel(1)};
}

// Fur with soft round patches; the skin number moves the patches so that the skins differ in
// pattern as well as colour.
std::vector<std::uint8_t> SkinTexture(const DemoFur& fur, int skin)
{
    std::vector<std::uint8_t> rgba(kSkinSide * kSkinSide * 4);
    for (unsigned y = 0; y < kSkinSide; ++y) {
        for (unsigned x = 0; x < kSkinSide; ++x) {
            const float u = float(x) / kSkinSide, v = float(y) / kSkinSide;
            // Three whole cells fit across the texture, so the patches meet at its edges. Skin 1
            // shifts them by 0.37 of a cell across and 0.61 down.
            const float cell_u = u * 3 + 0.37f * float(skin), cell_v = v * 3 + 0.61f * float(skin);
            const float du = cell_u - std::floor(cell_u) - 0.5f, dv = cell_v - std::floor(cell_v) - 0.5f;
            // The factor 20 makes the soft edge 0.05 of a cell wide: full patch colour up to 0.25
            // from the cell's centre, none from 0.3.
            const float patch = std::clamp((0.3f - std::hypot(du, dv)) * 20.0f, 0.0f, 1.0f);
            // A fine grain of fur strokes.
            const float grain = 0.92f + 0.08f * std::sin(float(x * 7 + y * 13) * 0.9f);
            std::uint8_t* pixel = &rgba[(y * kSkinSide + x) * 4];
            for (int c = 0; c < 3; ++c)
                pixel[c] = std::uint8_t(
                    255 * std::clamp(grain * (fur.coat[c] + (fur.patch[c] - fur.coat[c]) * patch), 0.0f, 1.0f));
            pixel[3] = 255;
        }
    }
    return tools::WriteTexture(rgba.data(), kSkinSide, kSkinSide, tools::TextureFormat::Bc1);
}

// A round swatch of the coat with a patch, on a light rim.
std::vector<std::uint8_t> Swatch(const DemoFur& fur)
{
    tools::RgbaImage image{kSwatchSide, kSwatchSide, std::vector<std::uint8_t>(kSwatchSide * kSwatchSide * 4)};
    const float centre = kSwatchSide / 2.0f;
    for (unsigned y = 0; y < kSwatchSide; ++y) {
        for (unsigned x = 0; x < kSwatchSide; ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            const float r = std::hypot(px - centre, py - centre);
            // Fades the edge over one pixel: with the centre at 48, cover is 1 up to a radius of
            // 45.5 and 0 from 46.5.
            const float cover = std::clamp(centre - 2.0f - r + 0.5f, 0.0f, 1.0f);
            const bool rim = r > centre - 8.0f;
            // The patch reaches about 35.5 from the centre, which keeps it inside the rim that
            // starts at 40.
            const bool patch = std::hypot(px - centre * 1.3f, py - centre * 0.75f) < centre * 0.35f;
            const std::array<float, 3> colour = rim     ? std::array<float, 3>{0.95f, 0.95f, 0.9f}
                                                : patch ? fur.patch
                                                        : fur.coat;
            std::uint8_t* pixel = &image.pixels[(std::size_t(y) * kSwatchSide + x) * 4];
            for (int c = 0; c < 3; ++c)
                pixel[c] = std::uint8_t(255 * colour[c]);
            pixel[3] = std::uint8_t(255 * cover);
        }
    }
    return tools::WriteImage(image, {int(kSwatchSide / 2), int(kSwatchSide / 2)});
}

std::string SwatchName(const std::string& texture)
{
    return texture.substr(0, texture.rfind(".texture")) + ".image";
}

}  // namespace

DemoFur DemoSkinFur(int species, int skin)
{
    // The dog must leave here, as base below has entries for species 0 to 2 only; its skin has to
    // be 0 to 9.
    if (species == kDog)
        return kDogFurs[skin];
    const float base[3] = {0.58f, 0.07f, 0.11f};  // skin 0: a blue bird, a chestnut horse, a ginger cat
    // Skins step away from the base hue in tenths, even ones up and odd ones down: skin 2 is +0.2
    // and skin 3 is -0.3. Skin 5 comes back to the hue of skin 0, and the lower value below tells
    // them apart.
    const float hue = base[species] + 0.1f * float(skin % 5) * (skin % 2 == 0 ? 1.0f : -1.0f);
    const float value = skin < 5 ? 0.85f : 0.55f;
    // A chestnut skin 1 gives 0.07 - 0.1 = -0.03, which wraps to the 0.97 that Hsv can take.
    const float wrapped = hue - std::floor(hue);
    return {Hsv(wrapped, 0.65f, value), Hsv(wrapped, 0.35f, std::min(1.0f, value + 0.3f))};
}

void WriteDemoAnimals(const std::string& folder)
{
    // The body category holds an equal run of parts for each species, one species after another,
    // so part p of species s is item s * parts + p.
    const int parts = tal::item_count(tal::body_category) / tal::species_count();
    for (int species = 0; species < tal::species_count(); ++species) {
        for (int skin = 0; skin < tal::skin_count(species); ++skin) {
            const std::string texture = tal::skin_texture_name(species, skin);
            const DemoFur fur = DemoSkinFur(species, skin);
            const std::vector<std::uint8_t> bytes = SkinTexture(fur, skin);
            tools::ReplaceFile(folder + "/" + texture, bytes);
            tools::ReplaceFile(folder + "/" + SwatchName(texture), Swatch(fur));
            PackDemoVolume(folder, "skin_" + std::to_string(species) + std::to_string(skin) + ".vol",
                           {{texture, bytes}});
        }
        for (int part = 0; part < parts; ++part) {
            const tal::item_record& item = *tal::get_item(tal::body_category, species * parts + part);
            PackDemoVolume(folder, "ch_" + std::to_string(species) + "_" + item.id + ".vol",
                           {{item.model, tools::ReadFile(folder + "/" + item.model)}});
        }
        const std::string character = tal::character_model_name(species);
        if (species != kDog)
            PackDemoVolume(folder, "ch_" + std::to_string(species) + ".vol",
                           {{character, tools::ReadFile(folder + "/" + character)}});
    }
}
