/*
 * Steps the arrow's yaw and the boss meter's slide counter by one frame, holding no state: the
 * caller passes in the old value and keeps the result.
 */
#include "player/hud/hud_motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tal {

float turn_arrow(float yaw, const Ostrel::Matrix<1, 3, float>& direction)
{
    constexpr float pi = std::numbers::pi_v<float>;
    const float target = std::atan2(direction.x, direction.z) + pi;
    float delta = target - yaw;
    // Yaw 0.1 and target 6.2 give 6.1, more than pi, so the arrow steps down and wraps past 0.
    if (delta < 0.0f)
        delta += 2.0f * pi;
    if (delta < arrow_snap)
        yaw = target;
    else
        yaw += delta > pi ? -arrow_turn_step : arrow_turn_step;
    if (yaw < 0.0f)
        yaw += 2.0f * pi;
    else if (yaw > 2.0f * pi)
        yaw -= 2.0f * pi;
    return yaw;
}

bool arrow_shown(const Ostrel::Matrix<1, 3, float>& direction)
{
    return std::isfinite(direction.x) && std::isfinite(direction.z);
}

int slide_boss_meter(int frames, bool shown)
{
    return shown ? std::min(boss_meter_slide_frames, frames + 1) : std::max(0, frames - 1);
}

}  // namespace tal
