/*
 * Computes two white 64 by 64 pictures whose shape lies wholly in their alpha, and writes them
 * beside the demo particle bank, which is first extended with the event effects. Picture calls the
 * given alpha function once for each pixel, so a new shape needs only a new function.
 */
#include "effects/DemoParticles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "effects/DemoEventEffects.h"
#include "files/Files.h"
#include "particle/DemoBank.h"
#include "texture/TextureWriter.h"

namespace {

// A white picture whose alpha is the given function of the distance from its centre (0 to 1 at
// the edge) and the position across (0 to 1).
template <class Alpha>
std::vector<std::uint8_t> Picture(unsigned side, Alpha alpha)
{
    std::vector<std::uint8_t> rgba(side * side * 4);
    for (unsigned y = 0; y < side; ++y)
        for (unsigned x = 0; x < side; ++x) {
            const float u = (x + 0.5f) / side, v = (y + 0.5f) / side;
            // Doubled so that the middle of a side lies at 1; the corners, at about 1.4, are held
            // to 1 and get the same alpha as the rim.
            const float d = std::min(1.0f, 2 * std::hypot(u - 0.5f, v - 0.5f));
            std::uint8_t* pixel = &rgba[(y * side + x) * 4];
            pixel[0] = pixel[1] = pixel[2] = 255;
            pixel[3] = static_cast<std::uint8_t>(255 * std::clamp(alpha(d, v), 0.0f, 1.0f));
        }
    return rgba;
}

}  // namespace

void WriteDemoParticles(const std::string& folder)
{
    constexpr unsigned kSide = 64;
    // Squaring makes a bright core with a soft rim: halfway out alpha is 0.25, stored as 63.
    const auto spark = Picture(kSide, [](float d, float) { return (1 - d) * (1 - d); });
    // Ignores the distance: full along the middle row, fading to nothing at the top and bottom,
    // and the same in every column.
    const auto beam = Picture(kSide, [](float, float v) { return 1 - std::abs(2 * v - 1); });
    tools::particle::ParticleBank bank = tools::particle::DemoParticleBank();
    AddDemoEventEffects(bank);
    tools::ReplaceFile(folder + "/demo.pfb", tools::particle::WriteParticleBank(bank));
    tools::ReplaceFile(folder + "/spark.texture",
                       tools::WriteTexture(spark.data(), kSide, kSide, tools::TextureFormat::Rgba8));
    tools::ReplaceFile(folder + "/beam.texture",
                       tools::WriteTexture(beam.data(), kSide, kSide, tools::TextureFormat::Rgba8));
}
