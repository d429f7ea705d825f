#pragma once
// The oven's sixteen throwing velocities: a fan of horizontal vectors of length 5.5, the first
// turned 0.20594868 rad from +x toward -z, each next one turned 0.12391827 rad back past it.

#include <array>

#include "Win/Math/Matrix.h"

namespace tal {

constexpr int pizza_direction_count = 16;

std::array<Ostrel::Matrix<1, 3, float>, pizza_direction_count> pizza_directions();

}  // namespace tal
