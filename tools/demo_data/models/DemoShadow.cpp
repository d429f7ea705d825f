/*
 * Paints a square picture that stays black throughout and varies only in alpha, then writes it as
 * an RGBA texture.
 */
#include "models/DemoShadow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "files/Files.h"
#include "texture/TextureWriter.h"

void WriteDemoShadow(const std::string& folder)
{
    constexpr unsigned side = 64;
    std::vector<std::uint8_t> rgba(side * side * 4, 0);
    for (unsigned y = 0; y < side; ++y)
        for (unsigned x = 0; x < side; ++x) {
            const float dx = (float(x) + 0.5f) / (side / 2) - 1.0f;
            const float dy = (float(y) + 0.5f) / (side / 2) - 1.0f;
            const float fade = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
            // Squaring softens the rim: halfway out the alpha is 200 * 0.25 = 50, and the four
            // middle pixels reach 191.
            rgba[(y * side + x) * 4 + 3] = std::uint8_t(std::lround(200.0f * fade * fade));
        }
    tools::ReplaceFile(folder + "/Shadow02.texture",
                       tools::WriteTexture(rgba.data(), side, side, tools::TextureFormat::Rgba8));
}
