#pragma once
// Evaluation of property values at a time in seconds and a blend factor r in [0, 1] that picks
// between the low and high end of a range or a pair of curves. Curves repeat with their period;
// a value of another kind than asked for evaluates to zero.

#include <array>
#include <cstdint>

#include "Win/Math/Matrix.h"

namespace Ostrel {

float EvaluateScalar(const std::uint8_t* value, float time, float r);
Matrix<1, 3, float> EvaluateVector(const std::uint8_t* value, float time, float r);
// Four bytes: the constant's bytes 0 and 2 exchanged, the range's bytes in stored order, and a
// curve colour's fourth curve first.
std::array<std::uint8_t, 4> EvaluateColour(const std::uint8_t* value, float time, float r);
// What an emission event contributes over the interval [from, to]: a constant or range only in
// the interval that contains 0, a curve the value of its first key inside the interval.
float EvaluateScalarInterval(const std::uint8_t* value, float from, float to, float r);

// A linear curve of `count` keys {x, y} at the curve parameter t.
float EvaluateLinearCurve(const std::uint8_t* keys, std::uint32_t count, float t);
// A Bezier curve of `count` cubic segments at the curve parameter t.
float EvaluateBezierCurve(const std::uint8_t* keys, std::uint32_t count, float t);

}  // namespace Ostrel
