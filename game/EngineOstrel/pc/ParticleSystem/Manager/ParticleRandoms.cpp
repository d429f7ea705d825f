/*
 * Rolls a particle's random values and serves a fixed table of random floats. Both draw on the
 * engine's generator, so a draw added, removed or moved shifts what is rolled after it.
 */
#include "ParticleSystem/Manager/ParticleRandoms.h"

#include <cmath>

#include "ParticleSystem/EffectFile/ParticleBankLayout.h"
#include "ParticleSystem/Module/PropertyValueLayout.h"
#include "Win/Hash/Random.h"

namespace Ostrel {

namespace {

float RollRange(const std::uint8_t* minimumAndMaximum)
{
    return RandomRange(LoadField<float>(minimumAndMaximum), LoadField<float>(minimumAndMaximum + 4));
}

const std::uint8_t* Entry(const std::uint8_t* block, int index)
{
    return block + ParticleBank::kBlockEntries + index * ParticleBank::kBlockEntrySize;
}

constexpr std::uint32_t kAxisMasks[] = {0, 7, 3, 6, 5, 1, 2, 4};

}  // namespace

ParticleRandoms RollParticleRandoms(const std::uint8_t* block)
{
    ParticleRandoms randoms{};
    randoms.axisMask = kAxisMasks[LoadField<std::uint32_t>(block) & 7];
    randoms.factorA = RollRange(block + 4);
    randoms.factorB = LoadField<std::uint32_t>(block + ParticleBank::kBlockUniform) != 0 ? randoms.factorA
                                                                                         : RollRange(Entry(block, 0));
    for (int i = 0; i < 3; ++i)
        randoms.angles[i] = RollRange(Entry(block, 1 + 2 * i));
    for (int i = 0; i < 3; ++i)
        randoms.rates[i] = RollRange(Entry(block, 2 + 2 * i));
    // The difference is signed, so a minimum above its maximum works too: 200 and 100 with c = 0.5
    // give 200 - 50 = 150.
    const float c = RandomFloat(1.0f);
    for (int i = 0; i < 4; ++i) {
        const int low = block[ParticleBank::kBlockColourMin + i];
        const int high = block[ParticleBank::kBlockColourMax + i];
        randoms.colour[i] = static_cast<std::uint8_t>(low + static_cast<int>(c * static_cast<float>(high - low)));
    }
    return randoms;
}

float RandomTableLookup(float x, std::uint32_t i)
{
    static const std::array<float, 512> table = [] {
        std::array<float, 512> values{};
        for (float& value : values)
            value = RandomFloat(1.0f);
        return values;
    }();
    // The 64-bit sum cannot wrap for a large i. A negative x can leave a negative remainder, which
    // the return wraps: i = 0 and x = -0.25 give -128, then 384.
    const long long index = (static_cast<long long>(i) + static_cast<long long>(std::trunc(x * 512))) % 512;
    return table[static_cast<std::size_t>(index < 0 ? index + 512 : index)];
}

}  // namespace Ostrel
