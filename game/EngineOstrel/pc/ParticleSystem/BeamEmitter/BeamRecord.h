#pragma once
// One ribbon of a beam emitter: what its phases last gave it and where it stands in them.

#include <array>
#include <cstdint>

#include "Win/Math/Matrix.h"
#include "Win/Math/Quaternion.h"

namespace Ostrel {

using BeamColour = std::array<std::uint8_t, 4>;  // r, g, b, a

inline constexpr BeamColour kBeamWhite = {255, 255, 255, 255};

enum BeamPhase : std::uint32_t { kBeamOpening = 1, kBeamMain = 2, kBeamClosing = 3, kBeamDead = 4 };

struct BeamRecord {
    float age = 0;
    BeamColour colour = kBeamWhite;
    // Kept and blended, never drawn.
    BeamColour secondary = {0, 0, 0, 0};
    float width = 0;
    // The part of the start-to-end distance the ribbon covers.
    float lengthFraction = 0;
    float length = 0;
    Matrix<1, 3, float> start{0, 0, 0};
    Matrix<1, 3, float> end{0, 0, 0};
    // Turns the x axis onto the beam's direction.
    Quaternion orientation{0, 0, 0, 1};
    // Turns the ribbon about its own axis.
    Quaternion roll{0, 0, 0, 1};
    std::uint32_t phase = kBeamOpening;
    // Of phases 1 to 3, in beam time.
    float phaseStart[3] = {0, 0, 0};
    // Picks every random value of the beam's modules from the random table.
    float seed = 0;
};

}  // namespace Ostrel
