#include "models/DemoDog.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "services/items/items.h"
#include "support/DemoVolume.h"
#include "texture/TextureWriter.h"

namespace {

constexpr int kDog = 3;
constexpr unsigned kSkinSide = 128;

struct Fur {
    float coat[3];
    float patch[3];
};

// Each skin a coat with a darker (or lighter) patch pattern of its own.
const Fur kFurs[10] = {
    {{0.78f, 0.55f, 0.3f}, {0.45f, 0.28f, 0.12f}}, {{0.92f, 0.88f, 0.8f}, {0.2f, 0.18f, 0.16f}},
    {{0.35f, 0.25f, 0.2f}, {0.7f, 0.55f, 0.4f}},   {{0.6f, 0.6f, 0.62f}, {0.3f, 0.3f, 0.34f}},
    {{0.95f, 0.8f, 0.5f}, {0.85f, 0.6f, 0.3f}},    {{0.15f, 0.14f, 0.14f}, {0.55f, 0.5f, 0.45f}},
    {{0.85f, 0.45f, 0.2f}, {0.98f, 0.92f, 0.85f}}, {{0.55f, 0.4f, 0.3f}, {0.25f, 0.18f, 0.12f}},
    {{0.98f, 0.98f, 0.95f}, {0.8f, 0.65f, 0.45f}}, {{0.45f, 0.5f, 0.6f}, {0.8f, 0.82f, 0.9f}},
};

// Fur with soft round patches; the skin number moves the patches so that the skins differ in
// pattern as well as colour.
std::vector<std::uint8_t> SkinTexture(int skin)
{
    const Fur& fur = kFurs[skin];
    std::vector<std::uint8_t> rgba(kSkinSide * kSkinSide * 4);
    for (unsigned y = 0; y < kSkinSide; ++y) {
        for (unsigned x = 0; x < kSkinSide; ++x) {
            const float u = float(x) / kSkinSide, v = float(y) / kSkinSide;
            const float cell_u = u * 3 + 0.37f * float(skin), cell_v = v * 3 + 0.61f * float(skin);
            const float du = cell_u - std::floor(cell_u) - 0.5f, dv = cell_v - std::floor(cell_v) - 0.5f;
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

}  // namespace

void WriteDemoDog(const std::string& folder)
{
    for (int skin = 0; skin < tal::skin_count(kDog); ++skin)
        PackDemoVolume(folder, "skin_" + std::to_string(kDog) + std::to_string(skin) + ".vol",
                       {{tal::skin_texture_name(kDog, skin), SkinTexture(skin)}});
    // The parts are the avatar's, skinned to its rig; each goes into the volume the game mounts for
    // it while the part is worn.
    for (int part = 0; part < 10; ++part) {
        const tal::item_record& item = *tal::get_item(tal::body_category, 10 * kDog + part);
        PackDemoVolume(folder, "ch_" + std::to_string(kDog) + "_" + item.id + ".vol",
                       {{item.model, ReadDemoFile(folder + "/" + item.model)}});
    }
}
