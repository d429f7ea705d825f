/*
 * Picks a random point of a box, ellipsoid or cylinder together with the outward direction there.
 * SampleShape reads the shape record, evaluates its sizes at the given time and passes them to a
 * volume or surface sampler, which builds an offset from the centre and takes the direction from
 * that offset or from the chosen face. The draws share one generator, so their number and order
 * are part of the result: moving one changes the values that follow.
 */
#include "ParticleSystem/RegionEmitter/ShapeSample.h"

#include <cmath>

#include "ParticleSystem/Module/PropertyValueEvaluate.h"
#include "ParticleSystem/Module/PropertyValueLayout.h"
#include "Win/Hash/Random.h"

namespace Ostrel {

namespace {

using Vec3 = Matrix<1, 3, float>;

constexpr float kPi = 3.14159265f;

// Lengths under 0.0001 give zero instead of a division, so a point on the centre has no direction.
Vec3 Direction(const Vec3& v)
{
    const float length = Length(v);
    return length >= 0.0001f ? v / length : Vec3{0, 0, 0};
}

// Each axis drawn in the order z, y, x, as the generator's sequence must be kept.
Vec3 DrawZyx(float (*draw)(float, float), const Vec3& low, const Vec3& high)
{
    Vec3 v;
    v.z = draw(low.z, high.z);
    v.y = draw(low.y, high.y);
    v.x = draw(low.x, high.x);
    return v;
}

// The ignored first parameter gives this the signature DrawZyx takes, which lets one helper draw
// from either kind of range.
float FloatUpTo(float, float high)
{
    return RandomFloat(high);
}

// Both angles are drawn evenly, theta first, so directions gather towards the z poles.
Vec3 SphereDirection()
{
    const float theta = RandomFloat(1) * 2 * kPi;
    const float phi = RandomFloat(1) * kPi;
    return {std::cos(theta) * std::sin(phi), std::sin(theta) * std::sin(phi), std::cos(phi)};
}

ShapeSample BoxVolume(const Vec3& c, const Vec3& e)
{
    const Vec3 o = DrawZyx(RandomRange, -e, e);
    return {c + o, Direction(o)};
}

// Faces 0 to 5: +x, -x, +y, -y, +z, -z.
int BoxFace(const Vec3& e)
{
    // A box flat along an axis leaves out the two faces across it: with e.x 0 the result is 2 to
    // 5, with e.y 0 it is 0, 1, 4 or 5. The first zero extent decides.
    if (e.x == 0)
        return 2 + Random() % 4;
    if (e.y == 0)
        return (Random() % 2 == 0 ? 0 : 4) + Random() % 2;
    if (e.z == 0)
        return Random() % 4;
    return Random() % 6;
}

ShapeSample BoxSurface(const Vec3& c, const Vec3& e, const Vec3& t)
{
    const float u = RandomRange(-1, 1);
    const float v = RandomRange(-1, 1);
    const int face = BoxFace(e);
    // Halving the face number gives the axis and its parity the side: face 3 is axis 1 with sign
    // -1, the -y face.
    const float sign = face % 2 == 0 ? 1.0f : -1.0f;
    Vec3 o, d{0, 0, 0};
    switch (face / 2) {
    case 0:
        // Thickness moves the face both ways along its normal and widens it along the other axes:
        // e.x 2 and t.x 0.5 put x between 1.5 and 2.5 before the sign.
        o = {sign * (e.x + RandomRange(-t.x, t.x)), (e.y + t.y) * u, (e.z + t.z) * v};
        d.x = sign;
        break;
    case 1:
        o = {(e.x + t.x) * u, sign * (e.y + RandomRange(-t.y, t.y)), (e.z + t.z) * v};
        d.y = sign;
        break;
    default:
        o = {(e.x + t.x) * u, (e.y + t.y) * v, sign * (e.z + RandomRange(-t.z, t.z))};
        d.z = sign;
        break;
    }
    return {c + o, d};
}

ShapeSample EllipsoidVolume(const Vec3& c, const Vec3& radii)
{
    const Vec3 n = SphereDirection();
    const Vec3 w{n.x * radii.x, n.y * radii.y, n.z * radii.z};
    // One factor scales the whole offset, so the point lies between the centre and the surface
    // point w. The direction comes from w, so a factor of 0 still has one.
    return {c + w * RandomFloat(1), Direction(w)};
}

ShapeSample EllipsoidSurface(const Vec3& c, const Vec3& radii, const Vec3& t)
{
    const Vec3 r = radii + DrawZyx(FloatUpTo, t, t);
    Vec3 n;
    // With a zero radius the point is drawn on a circle in the other two axes, which keeps it on
    // the outline; a flattened sphere direction would fall inside it.
    if (r.x == 0 || r.y == 0 || r.z == 0) {
        const float theta = RandomFloat(1) * 2 * kPi;
        const float cosine = std::cos(theta), sine = std::sin(theta);
        n = r.x == 0 ? Vec3{0, cosine, sine} : r.y == 0 ? Vec3{cosine, 0, sine} : Vec3{cosine, sine, 0};
    } else {
        n = SphereDirection();
    }
    const Vec3 w{n.x * r.x, n.y * r.y, n.z * r.z};
    return {c + w, Direction(w)};
}

ShapeSample CylinderVolume(const Vec3& c, float rx, float rz, float h)
{
    const float theta = RandomFloat(1) * 2 * kPi;
    const float f = RandomFloat(1);
    // The same f scales x and z, while the height is drawn on its own. The direction is that of
    // the whole offset, so it leans up or down with y.
    const Vec3 o{f * rx * std::cos(theta), RandomRange(-h / 2, h / 2), f * rz * std::sin(theta)};
    return {c + o, Direction(o)};
}

ShapeSample CylinderSurface(const Vec3& c, float rx, float rz, float h, const Vec3& t)
{
    const float theta = RandomFloat(1) * 2 * kPi;
    const float grownZ = rz + RandomFloat(t.z);
    // Points lie on the side wall only; thickness lengthens it at both ends. This draw stays
    // between those for z and x to keep the z, y, x order.
    const float y = RandomRange(-h / 2 - t.y, h / 2 + t.y);
    const float grownX = rx + RandomFloat(t.x);
    const Vec3 o{grownX * std::cos(theta), y, grownZ * std::sin(theta)};
    return {c + o, Direction(o)};
}

}  // namespace

ShapeSample SampleShape(const std::uint8_t* shape, const Vec3& centre, float time)
{
    const std::uint32_t type = TypeOf(shape);
    if (type != kShapeBox && type != kShapeEllipsoid && type != kShapeCylinder)
        return {centre, {0, 0, 0}};
    const bool surface = LoadField<std::uint32_t>(shape + 4) != 0;
    if (type == kShapeCylinder) {
        const float rx = EvaluateScalar(SubValue(shape, 8), time, 0);
        const float rz = EvaluateScalar(SubValue(shape, 12), time, 0);
        const float h = EvaluateScalar(SubValue(shape, 16), time, 0);
        if (!surface)
            return CylinderVolume(centre, rx, rz, h);
        return CylinderSurface(centre, rx, rz, h, EvaluateVector(SubValue(shape, 20), time, 0));
    }
    // Box sizes are half extents, so 2 spans -2 to 2, whereas a cylinder's h is its full height.
    const Vec3 size = EvaluateVector(SubValue(shape, 8), time, 0);
    if (!surface)
        return type == kShapeBox ? BoxVolume(centre, size) : EllipsoidVolume(centre, size);
    const Vec3 thickness = EvaluateVector(SubValue(shape, 12), time, 0);
    return type == kShapeBox ? BoxSurface(centre, size, thickness) : EllipsoidSurface(centre, size, thickness);
}

}  // namespace Ostrel
