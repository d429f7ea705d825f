#pragma once
// The content kit's typed property values: a value is its type code, the plain words of its
// header, its curves (curve types) and its sub-values (composite types, in field order). The kit
// writes them and evaluates them itself, so that what the engine reads can be checked against it.

#include <array>
#include <cstdint>
#include <vector>

#include "bytes/ByteWriter.h"

namespace tools::particle {

struct LinearKey {
    float x, y;
};

// One cubic segment: control points P0 to P3 of {time, value, unused}.
struct BezierKey {
    float p[4][3];
};
// A segment from (x0, y0) to (x1, y1) whose inner control points sit at a third and two thirds.
BezierKey Segment(float x0, float y0, float y1_3, float y2_3, float x1, float y1);

struct Curve {
    std::vector<LinearKey> linear;
    std::vector<BezierKey> bezier;
};

struct Value {
    std::uint32_t type = 0;
    // The header's words after the type code, offset fields of sub-values included (as 0). For a
    // curve type: the period only; the key counts follow from the curves.
    std::vector<std::uint32_t> words;
    std::vector<Curve> curves;
    std::vector<Value> subs;
};

using Vec3 = std::array<float, 3>;
using Colour = std::array<std::uint8_t, 4>;

// Scalars (4-9).
Value ScalarConstant(float value);
Value ScalarRange(float low, float high);
Value ScalarLinear(float period, std::vector<LinearKey> keys);
Value ScalarLinearPair(float period, std::vector<LinearKey> low, std::vector<LinearKey> high);
Value ScalarBezier(float period, std::vector<BezierKey> keys);
Value ScalarBezierPair(float period, std::vector<BezierKey> low, std::vector<BezierKey> high);
// 3-vectors (10-16); the alternative constant is type 12.
Value VectorConstant(Vec3 value, bool alternative = false);
Value VectorRange(Vec3 low, Vec3 high);
Value VectorLinear(float period, std::array<std::vector<LinearKey>, 3> xyz);
// Curves x low, x high, y low, y high, z low, z high.
Value VectorLinearPair(float period, std::array<std::vector<LinearKey>, 6> curves);
Value VectorBezier(float period, std::array<std::vector<BezierKey>, 3> xyz);
Value VectorBezierPair(float period, std::array<std::vector<BezierKey>, 6> curves);
// Colours (17-22): bytes as stored; curves c1 to c4, or low and high of each channel.
Value ColourConstant(Colour bytes);
Value ColourRange(Colour low, Colour high);
Value ColourLinear(float period, std::array<std::vector<LinearKey>, 4> curves);
Value ColourLinearPair(float period, std::array<std::vector<LinearKey>, 8> curves);
Value ColourBezier(float period, std::array<std::vector<BezierKey>, 4> curves);
Value ColourBezierPair(float period, std::array<std::vector<BezierKey>, 8> curves);
// Shapes (1 box, 2 ellipsoid: extents and surface thickness; 3 cylinder).
Value Box(bool surface, Value halfExtents, Value thickness);
Value Ellipsoid(bool surface, Value radii, Value thickness);
Value Cylinder(bool surface, Value radiusX, Value radiusZ, Value height, Value thickness);
// Modules.
Value EmissionBurst(Value amount);
Value Attractor(std::uint32_t falloff, Value position, Value strength, Value radius);
Value BeamColour(std::uint32_t mode, Value colour);
Value BeamColourChannel(std::uint32_t mode, std::uint32_t channel, Value amount);
Value VelocityOffset(Value offset);
Value VelocityOffsetAxis(std::uint32_t axis, Value offset);
Value Acceleration(Value acceleration);
Value AccelerationAxis(std::uint32_t axis, Value acceleration);
Value EffectReference(std::uint32_t startMode, std::uint32_t attachPoint, int effect, std::uint32_t alignMode);
Value BeamOrigin(Value offset);
Value BeamStart(Value point);
Value BeamEnd(Value point);
Value BeamRoll(Value angle);
Value BeamLength(Value fraction);
Value BeamWidth(Value width);
Value BeamPhase(std::uint32_t phase, float duration, float blendTime);
Value Lightning(Value interval, Value sideways, Value depth);
Value None();

// Writes the records back to back (and a type-0 record after them when `terminate`), then every
// sub-value after them, each named by a self-relative offset.
void WriteValues(ByteWriter& out, const std::vector<const Value*>& records, bool terminate);
// The header bytes of one value (keys included), for sizes.
std::uint32_t HeaderSize(const Value& value);

// The kit's own evaluation, at a time in seconds and a blend factor r.
float EvaluateScalar(const Value& value, float time, float r);
Vec3 EvaluateVector(const Value& value, float time, float r);
Colour EvaluateColour(const Value& value, float time, float r);
float EvaluateScalarInterval(const Value& value, float from, float to, float r);

}  // namespace tools::particle
