/*
 * Computes one start vector with sine and cosine and gets the others by rotating the previous one,
 * which keeps the length.
 */
#include "entities/boss_pizza_oven/pizza_directions.h"

#include <cmath>

namespace tal {

std::array<Ostrel::Matrix<1, 3, float>, pizza_direction_count> pizza_directions()
{
    constexpr float speed = 5.5f;
    constexpr float first_turn = 0.20594868f;
    constexpr float step_turn = -0.12391827f;
    std::array<Ostrel::Matrix<1, 3, float>, pizza_direction_count> directions;
    directions[0] = {speed * std::cos(first_turn), 0, -speed * std::sin(first_turn)};
    const float c = std::cos(step_turn), s = std::sin(step_turn);
    for (int i = 1; i < pizza_direction_count; ++i) {
        const Ostrel::Matrix<1, 3, float>& last = directions[i - 1];
        // The turns add up: 0.206, 0.082, -0.042 and so on to about -1.653 rad, just past +z.
        directions[i] = {last.x * c + last.z * s, 0, -last.x * s + last.z * c};
    }
    return directions;
}

}  // namespace tal
