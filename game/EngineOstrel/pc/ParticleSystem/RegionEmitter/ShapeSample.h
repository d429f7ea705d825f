#pragma once
// Points sampled in or on a region's spawn shape: boxes, ellipsoids and cylinders along y, in
// their volume or on their surface (grown by a random part of the surface thickness).

#include <cstdint>

#include "Win/Math/Matrix.h"

namespace Ostrel {

struct ShapeSample {
    Matrix<1, 3, float> point;
    // The shape's outward direction at the point, unit length, or zero where it has none.
    Matrix<1, 3, float> outward;
};

// The shape value's sizes are evaluated at `time`; a value that is not a shape gives the centre
// and no direction.
ShapeSample SampleShape(const std::uint8_t* shape, const Matrix<1, 3, float>& centre, float time);

}  // namespace Ostrel
