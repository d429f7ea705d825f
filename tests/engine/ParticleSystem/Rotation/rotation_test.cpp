// Rotation helpers: angles to quaternion and back, shortest arcs, and the small vector operations.

#include <gtest/gtest.h>

#include <cmath>

#include "ParticleSystem/Rotation/qpRotation.h"

namespace {

using namespace Ostrel;
using Vec3 = Matrix<1, 3, float>;

// Compares component by component, sign included: -q turns a vector just as q does but would fail
// here.
void ExpectQuaternion(const Quaternion& q, const Quaternion& expected, const char* what)
{
    EXPECT_NEAR(q.x, expected.x, 1e-6f) << what;
    EXPECT_NEAR(q.y, expected.y, 1e-6f) << what;
    EXPECT_NEAR(q.z, expected.z, 1e-6f) << what;
    EXPECT_NEAR(q.w, expected.w, 1e-6f) << what;
}

// The vector is a row on the left of the matrix; every check of direction in these tests rests on
// that order.
Vec3 Rotate(const Quaternion& q, const Vec3& v)
{
    return VectorTimesMatrix3x3(v, QuaternionToMatrix(q));
}

// The angles read back from a quaternion are those of the opposite turn in this library's
// conventions: callers that want the same rotation negate them, as the spawn of a particle does.
TEST(ParticleRotation, AnglesToQuaternionAndBack)
{
    // The middle angle stays within a quarter turn either way and the others within a half turn.
    // Beyond that, other angles describe the same rotation and the ones read back need not match.
    const struct {
        float ax, ay, az;
    } cases[] = {{0, 0, 0}, {0.3f, 0, 0}, {0, -0.7f, 0}, {0, 0, 2.5f}, {0.4f, 0.5f, -1.2f}, {-2.0f, 1.1f, 0.25f}};
    for (const auto& c : cases) {
        Quaternion q;
        QuaternionFromAngles(q, c.ax, c.ay, c.az);
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-6f);
        float ax, ay, az;
        AnglesFromQuaternion(q, ax, ay, az);
        EXPECT_NEAR(ax, -c.ax, 1e-5f);
        EXPECT_NEAR(ay, -c.ay, 1e-5f);
        EXPECT_NEAR(az, -c.az, 1e-5f);
    }
}

TEST(ParticleRotation, AnglesOfSingleAxisTurnsAndPoles)
{
    Quaternion q;
    QuaternionFromAngles(q, 0, 0, 0);
    ExpectQuaternion(q, {0, 0, 0, 1}, "identity");
    QuaternionFromAngles(q, 1, 0, 0);
    // A quaternion holds half the angle, so a turn of 1 radian gives the sine and cosine of 0.5.
    ExpectQuaternion(q, {std::sin(0.5f), 0, 0, std::cos(0.5f)}, "about x");
    // At a pole the turn about z folds into x and z reads 0.
    for (float pole : {1.5707964f, -1.5707964f}) {
        QuaternionFromAngles(q, 0.2f, pole, 0.4f);
        float ax, ay, az;
        AnglesFromQuaternion(q, ax, ay, az);
        // Exact, not near: at a pole the middle angle is expected to be the quarter turn itself.
        EXPECT_EQ(ay, -pole);
        EXPECT_EQ(az, 0);
        // The angles 0.2 and 0.4 cannot be recovered one by one here, so the test rebuilds a
        // rotation from the negated angles and compares what the two do to a vector with three
        // different components.
        Quaternion back;
        QuaternionFromAngles(back, -ax, -ay, -az);
        const Vec3 probe = {0.3f, 0.5f, 0.8f};
        const Vec3 a = Rotate(q, probe), b = Rotate(back, probe);
        EXPECT_NEAR(a.x, b.x, 1e-3f) << pole;
        EXPECT_NEAR(a.y, b.y, 1e-3f) << pole;
        EXPECT_NEAR(a.z, b.z, 1e-3f) << pole;
    }
}

TEST(ParticleRotation, ShortestArc)
{
    // Opposite vectors leave the axis open, so the choice made for each sign of from.z is pinned
    // here. A w of 0 is a half turn.
    const struct {
        Vec3 from, to;
        Quaternion expected;
        const char* what;
    } cases[] = {
        {{1, 0, 0}, {1, 0, 0}, {0, 0, 0, 1}, "parallel"},
        {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1, 0}, "opposite, from.z 0: about z"},
        {{0, 0, 1}, {0, 0, -1}, {0, 1, 0, 0}, "opposite, from.z > 0: about y"},
        {{0, 0, -1}, {0, 0, 1}, {0, 0, 1, 0}, "opposite, from.z < 0: about z"},
        {{1, 0, 0}, {0, 0, 0}, {0, 0, 0, 1}, "zero target"},
        {{1, 0, 0}, {0, 1, 0}, {0, 0, std::sqrt(0.5f), std::sqrt(0.5f)}, "a quarter turn"},
    };
    for (const auto& c : cases) {
        Quaternion q;
        ShortestArcQuaternion(q, c.from, c.to);
        ExpectQuaternion(q, c.expected, c.what);
    }
    Quaternion half;
    ShortestArcQuaternion(half, {1, 0, 0}, {-1, 0, 0});
    const Vec3 turned = Rotate(half, {1, 0, 0});
    EXPECT_NEAR(turned.x, -1, 1e-6f);
    // A general target, checked by its effect: the arc must carry the y axis onto it.
    const Vec3 to = Normalize(Vec3{0.2f, -0.5f, 0.7f});
    Quaternion arc;
    ShortestArcQuaternion(arc, {0, 1, 0}, to);
    const Vec3 reached = Rotate(arc, {0, 1, 0});
    EXPECT_NEAR(reached.x, to.x, 1e-5f);
    EXPECT_NEAR(reached.y, to.y, 1e-5f);
    EXPECT_NEAR(reached.z, to.z, 1e-5f);
}

TEST(ParticleRotation, VectorOperations)
{
    Vec3 unit;
    EXPECT_FLOAT_EQ(NormalizeWithLength({3, 0, 4}, unit), 5);
    EXPECT_EQ(unit, (Vec3{0.6f, 0, 0.8f}));
    Quaternion q;
    // The parts are given as x, y, z, w, so the length is that of 3 and 4.
    EXPECT_FLOAT_EQ(NormalizeQuaternion({0, 3, 0, 4}, q), 5);
    ExpectQuaternion(q, {0, 0.6f, 0, 0.8f}, "normalised");
    Vec3 product;
    EXPECT_EQ(MultiplyComponents(product, {1, 2, 3}, {4, -5, 0.5f}), (Vec3{4, -10, 1.5f}));
    Xfm<3, float> scale;
    ScaleXfm(scale, 2, 3, -1);
    EXPECT_EQ(TransformPoint({1, 1, 1}, scale), (Vec3{2, 3, -1}));
    QuaternionFromAxisAngle(q, 3.14159265f, {0, 2, 0});
    // At half of pi the sine is 1, so the axis of length 2 comes through as y = 2. Callers that
    // want a rotation must pass a unit axis.
    ExpectQuaternion(q, {0, 2, 0, std::cos(3.14159265f / 2)}, "the axis is not normalised");
}

}  // namespace
