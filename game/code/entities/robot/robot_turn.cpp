#include "entities/robot/robot_turn.h"

#include <algorithm>
#include <cmath>

#include "entities/enemy_frame/facing.h"

namespace tal {

namespace {

// Closer than this the avatar gives no heading.
constexpr float least_offset = 0.01f;

// atan2(dx, dz) up to a multiple of 2 pi, between -pi/2 and 3 pi/2.
float heading_of(float dx, float dz, float length)
{
    const float heading = std::acos(dx / length) + pi / 2;
    return dz > 0 ? pi - heading : heading;
}

}  // namespace

float turned_facing(float facing, float dx, float dz)
{
    const float length = std::sqrt(dx * dx + dz * dz);
    float error = 0;
    if (length >= least_offset) {
        error = heading_of(dx, dz, length) - facing;
        if (error < -pi)
            error += two_pi;
        else if (error > pi)
            error -= two_pi;
    }
    return std::fmod(facing + std::clamp(error, -most_robot_turn, most_robot_turn), two_pi);
}

}  // namespace tal
