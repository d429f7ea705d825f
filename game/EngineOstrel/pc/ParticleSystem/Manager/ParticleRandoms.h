#pragma once
// The values rolled once per particle from its pool's property block, and the table of random
// floats that per-particle module values are picked with.

#include <array>
#include <cstdint>

namespace Ostrel {

struct ParticleRandoms {
    std::uint32_t axisMask;
    float factorA;
    float factorB;
    float angles[3];
    float rates[3];
    std::uint8_t colour[4];
};

// Rolls from the engine's generator, so runs repeat, in this order: factor A, factor B (unless
// the block's uniform flag makes it factor A), the angles of entries 1, 3 and 5, the rates of
// entries 2, 4 and 6, then the one blend shared by the four colour bytes.
ParticleRandoms RollParticleRandoms(const std::uint8_t* propertyBlock);

// table[(i + trunc(x * 512)) mod 512] of 512 floats in [0, 1], filled from the engine's generator
// on first use.
float RandomTableLookup(float x, std::uint32_t i);

}  // namespace Ostrel
