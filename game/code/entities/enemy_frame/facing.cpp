/*
 * Converts between a yaw angle and its basis or forward vector.
 */
#include "entities/enemy_frame/facing.h"

#include <cmath>

namespace tal {

float facing_of(const Ostrel::Matrix<3, 3, float>& basis)
{
    // acos covers only 0 to pi; a positive m[0][2] marks the other half, where pi / 2 becomes 3 pi
    // / 2.
    float facing = std::acos(basis.m[0][0]);
    if (basis.m[0][2] > 0)
        facing = two_pi - facing;
    return facing >= two_pi ? 0.0f : facing;
}

Ostrel::Matrix<3, 3, float> facing_basis(float facing)
{
    Ostrel::Matrix<3, 3, float> basis;
    basis.YawRotation(facing);
    return basis;
}

Ostrel::Matrix<1, 3, float> forward_of(float facing)
{
    return {std::sin(facing), 0, std::cos(facing)};
}

}  // namespace tal
