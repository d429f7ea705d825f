#pragma once
// An enemy's facing F, in radians about the vertical: the model turns by the yaw rotation of F,
// forward is (sin F, 0, cos F), and the angle toward an offset (dx, dz) is atan2(dx, dz).

#include "Win/Math/Matrix.h"

namespace tal {

constexpr float two_pi = 6.2831853f;
constexpr float pi = 3.14159265f;

// The facing a yaw basis shows, in [0, 2 pi). Angles just below 2 pi read back as 0: their basis
// rounds to the one of 2 pi itself.
float facing_of(const Ostrel::Matrix<3, 3, float>& basis);

Ostrel::Matrix<3, 3, float> facing_basis(float facing);

Ostrel::Matrix<1, 3, float> forward_of(float facing);

}  // namespace tal
