/*
 * Tests matrices, transforms and quaternions, first on small cases worked by hand and then on
 * seeded random input checked against identities such as an inverse undoing its transform. Vectors
 * are rows multiplied from the left, so in a product the left factor is applied first. The Floats
 * overloads flatten each type to a plain list, which lets ExpectNear compare them all with one
 * routine.
 */
#include "Win/Math/Matrix.h"
#include "Win/Math/Quaternion.h"
#include "Win/Math/Xfm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using Ostrel::Matrix;
using Ostrel::Quaternion;
using Vec3 = Matrix<1, 3, float>;
using Mat3 = Matrix<3, 3, float>;
using Mat4 = Matrix<4, 4, float>;
using Xfm3 = Ostrel::Xfm<3, float>;
using Xfm2 = Ostrel::Xfm<2, float>;

constexpr float Pi = std::numbers::pi_v<float>;

std::vector<float> Floats(const Vec3& v)
{
    return {v.x, v.y, v.z};
}
std::vector<float> Floats(const Quaternion& q)
{
    return {q.x, q.y, q.z, q.w};
}
std::vector<float> Floats(const Mat3& m)
{
    return {m.m[0][0], m.m[0][1], m.m[0][2], m.m[1][0], m.m[1][1], m.m[1][2], m.m[2][0], m.m[2][1], m.m[2][2]};
}
std::vector<float> Floats(const Xfm3& x)
{
    std::vector<float> r = Floats(x.basis);
    // The nine basis values come first, then the translation. Expected lists of 12 numbers rely on
    // this order.
    r.insert(r.end(), {x.t.x, x.t.y, x.t.z});
    return r;
}
std::vector<float> Floats(const Mat4& m)
{
    std::vector<float> r;
    for (const auto& row : m.m)
        r.insert(r.end(), row, row + 4);
    return r;
}

void ExpectNear(const std::vector<float>& got, const std::vector<float>& want, float tolerance)
{
    // A size mismatch ends this helper before the loop can read past the shorter list, but the
    // calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], tolerance) << "component " << i;
}

// q and -q are the same rotation.
void ExpectSameRotation(const Quaternion& got, const Quaternion& want, float tolerance)
{
    // A negative dot product means that the two lie on opposite sides, so got is compared with
    // -want.
    const float sign = got.x * want.x + got.y * want.y + got.z * want.z + got.w * want.w < 0 ? -1.0f : 1.0f;
    ExpectNear(Floats(got), {sign * want.x, sign * want.y, sign * want.z, sign * want.w}, tolerance);
}

Quaternion AxisAngle(Vec3 axis, float angle)
{
    axis = Ostrel::Normalize(axis);
    // A quaternion holds half the angle: pi/2 about y gives (0, 0.7071, 0, 0.7071).
    const float s = std::sin(angle / 2);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2)};
}

Mat3 Yaw(float angle)
{
    Mat3 m;
    return m.YawRotation(angle);
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t)
{
    Quaternion out;
    return Ostrel::QuaternionSlerp(a, b, t, out);
}

TEST(Math, TwoVectorIsZeroOnlyWhenBothComponentsAreExactlyZero)
{
    using Vec2 = Matrix<1, 2, float>;
    struct Case {
        Vec2 v;
        bool zero;
    };
    // The comparison has no tolerance. Squaring 1e-30f underflows to 0 in single precision, so a
    // test on the squared length would wrongly call that vector zero.
    for (const Case& c : {Case{{0, 0}, true}, Case{{-0.0f, 0}, true}, Case{{1e-30f, 0}, false}, Case{{0, -1}, false}})
        EXPECT_EQ(Vec2::IsZero(c.v), c.zero) << c.v.x << ", " << c.v.y;
}

TEST(Math, EdgeCases)
{
    const Vec3 a34{3, 4, 0};
    Vec3 unit{};
    const float length = Ostrel::NormalizeWithLength(a34, unit);
    Xfm3 look;
    // Looking from +z towards the origin must give the identity basis, so the viewing direction is
    // -z, and t holds the eye position itself, not its negative.
    look.LookAt({0, 0, 5}, {0, 0, 0});
    const Quaternion qa = AxisAngle({1, 2, 3}, 0.7f);
    const Quaternion qb = AxisAngle({-2, 1, 0.5f}, 1.9f);
    const Quaternion qbFar = {-qb.x, -qb.y, -qb.z, -qb.w};  // dot with qa below 0
    // Guards the far side case: with a dot product below 0, slerp flips the second input to take
    // the shorter way, and so ends at qb instead of qbFar.
    ASSERT_LT(qa.x * qbFar.x + qa.y * qbFar.y + qa.z * qbFar.z + qa.w * qbFar.w, 0);
    // The 10 in place of 9 makes the determinant -3 instead of 0. Multiplying a by the expected
    // adjugate gives -3 times the identity, for example 1 * 2 + 2 * 2 + 3 * -3 = -3 in the first
    // entry.
    const Mat3 a = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 10}}};
    const Mat3 b = {{{2, 0, 1}, {1, 3, 0}, {0, 1, 4}}};
    Mat3 product;
    Ostrel::MatrixMultiply3x3(product, a, b);
    Xfm3 shifted;
    shifted.Identity().t = {1, 2, 3};

    struct Case {
        std::string what;
        std::vector<float> got, want;
    };
    // For the row vector case the first component is 1 * 1 + 1 * 4 + 2 * 7 = 19. The point case
    // uses the same vector and basis and adds the translation (1, 2, 3), giving 20, 25, 32.
    const Case cases[] = {
        {"yaw pi/2 maps x to -z", Floats(Ostrel::VectorTimesMatrix3x3({1, 0, 0}, Yaw(Pi / 2))), {0, 0, -1}},
        {"yaw pi/2 maps z to x", Floats(Ostrel::VectorTimesMatrix3x3({0, 0, 1}, Yaw(Pi / 2))), {1, 0, 0}},
        {"normalize with length stores", Floats(unit), {0.6f, 0.8f, 0}},
        {"normalize with length returns", {length}, {5}},
        {"look at from +z", Floats(look), {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 5}},
        {"row vector times matrix", Floats(Ostrel::VectorTimesMatrix3x3({1, 1, 2}, a)), {19, 23, 29}},
        {"3x3 product", Floats(product), {4, 9, 13, 13, 21, 28, 22, 34, 47}},
        {"adjugate", Floats(Ostrel::Adjugate3(a)), {2, 4, -3, 2, -11, 6, -3, 6, -3}},
        {"transform point", Floats(Ostrel::TransformPoint({1, 1, 2}, Xfm3{a, {1, 2, 3}})), {20, 25, 32}},
        {"inverse of a translation", Floats(Ostrel::InverseXfm(shifted)), {1, 0, 0, 0, 1, 0, 0, 0, 1, -1, -2, -3}},
        {"slerp t=0 gives a", Floats(Slerp(qa, qb, 0)), Floats(qa)},
        {"slerp t=1 gives b", Floats(Slerp(qa, qb, 1)), Floats(qb)},
        {"slerp t=1 on the far side gives -b", Floats(Slerp(qa, qbFar, 1)), Floats(qb)},
        {"slerp of equal inputs is linear", Floats(Slerp(qa, qa, 0.3f)), Floats(qa)},
        {"slerp half way about y", Floats(Slerp({0, 0, 0, 1}, AxisAngle({0, 1, 0}, Pi / 2), 0.5f)),
         Floats(AxisAngle({0, 1, 0}, Pi / 4))},
        {"quaternion of yaw pi/2", Floats(Ostrel::QuaternionToMatrix(AxisAngle({0, 1, 0}, Pi / 2))),
         Floats(Yaw(Pi / 2))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectNear(c.got, c.want, 1e-5f);
    }

    EXPECT_TRUE(Ostrel::BasisEqual(a, Mat3(a)));
    Mat3 c = a;
    // A change in a single entry, from 8 to 8.5, must be enough to make the bases unequal.
    c.m[2][1] = 8.5f;
    EXPECT_FALSE(Ostrel::BasisEqual(a, c));
}

// Each test gets a new fixture and with it a newly seeded generator, so its input does not depend
// on which other tests ran. Adding a draw to a helper shifts the values that follow it.
class Seeded : public ::testing::Test {
protected:
    std::mt19937 rng{20261212};
    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    Vec3 RandomVec(float range) { return {Uniform(-range, range), Uniform(-range, range), Uniform(-range, range)}; }
    Quaternion RandomRotation() { return AxisAngle(RandomVec(1) + Vec3{0.01f, 0, 0}, Uniform(-Pi, Pi)); }
    // A rotation with a scale, so that the inverse must undo more than a transpose.
    Xfm3 RandomXfm()
    {
        Xfm3 x;
        x.basis = Ostrel::QuaternionToMatrix(RandomRotation());
        const float scale[3] = {Uniform(0.5f, 2), Uniform(0.5f, 2), Uniform(0.5f, 2)};
        // Scaling whole rows puts the scale before the rotation for row vectors. Row i then has
        // length scale[i], so multiplying by the transpose would leave the squared scales on the
        // diagonal instead of 1.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                x.basis.m[i][j] *= scale[i];
        x.t = RandomVec(10);
        return x;
    }
};

TEST_F(Seeded, ComposeAppliesFirstThenSecondAndInverseUndoes)
{
    for (int i = 0; i < 200; ++i) {
        const Xfm3 a = RandomXfm(), b = RandomXfm();
        const Vec3 p = RandomVec(5);
        // The random transforms do not commute in general, so composing in the wrong order would
        // fail here.
        ExpectNear(Floats(Ostrel::TransformPoint(p, Ostrel::XfmCompose(a, b))),
                   Floats(Ostrel::TransformPoint(Ostrel::TransformPoint(p, a), b)), 1e-3f);

        Xfm3 identity;
        identity.Identity();
        ExpectNear(Floats(Ostrel::XfmCompose(a, Ostrel::InverseXfm(a))), Floats(identity), 1e-4f);
        // Checked on both sides, with the inverse applied last and then first.
        ExpectNear(Floats(Ostrel::XfmCompose(Ostrel::InverseXfm(a), a)), Floats(identity), 1e-4f);

        Xfm3 inPlace = a;  // the output aliases the first input
        inPlace.MulAssign(b);
        // Exact equality is intended: working in place must give the same bits as the separate
        // output. Writing a result before its old value has been read for the last time would show
        // up here.
        EXPECT_EQ(Floats(inPlace), Floats(Ostrel::XfmCompose(a, b)));
        Mat3 basis = a.basis;
        basis.MulAssign(b.basis);
        // The translation must have no influence on the basis of the product.
        EXPECT_EQ(Floats(basis), Floats(Ostrel::XfmCompose(a, b).basis));
    }
}

TEST_F(Seeded, QuaternionProductMatchesMatrixProduct)
{
    for (int i = 0; i < 200; ++i) {
        const Quaternion a = RandomRotation(), b = RandomRotation();
        // Both sides apply a first and then b, so the quaternion product takes its factors in the
        // same order as the matrix product.
        ExpectNear(Floats(Ostrel::QuaternionToMatrix(Ostrel::QuaternionMultiply(a, b))),
                   Floats(Mat3::Multiply(Ostrel::QuaternionToMatrix(a), Ostrel::QuaternionToMatrix(b))), 1e-5f);
    }
}

// Each branch is taken when its component dominates: w above 0.5 gives a positive trace, and
// otherwise the largest of x, y, z decides through the largest diagonal entry.
TEST_F(Seeded, QuaternionFromMatrixRoundTripsInEachBranch)
{
    // A half turn has w near 0, so the trace, 4 * w * w - 1, is near -1. About x the diagonal is
    // (1, -1, -1), which makes the x entry the largest.
    const struct {
        const char* what;
        Quaternion exact;
    } axes[] = {
        {"trace (no rotation)", {0, 0, 0, 1}},
        {"x (pi about x)", AxisAngle({1, 0, 0}, Pi)},
        {"y (pi about y)", AxisAngle({0, 1, 0}, Pi)},
        {"z (pi about z)", AxisAngle({0, 0, 1}, Pi)},
    };
    for (int branch = 0; branch < 4; ++branch) {
        SCOPED_TRACE(axes[branch].what);
        ExpectSameRotation(Ostrel::QuaternionFromMatrix(Ostrel::QuaternionToMatrix(axes[branch].exact)),
                           axes[branch].exact, 1e-6f);
        for (int i = 0; i < 50; ++i) {
            float c[4] = {Uniform(-0.4f, 0.4f), Uniform(-0.4f, 0.4f), Uniform(-0.4f, 0.4f), Uniform(-0.4f, 0.4f)};
            // The large component stays above 0.9 / sqrt(0.81 + 3 * 0.16) = 0.79 after
            // normalizing. When it is x, y or z, w stays below 0.41, so the trace is negative and
            // the intended branch is taken. The alternating sign covers negative dominant
            // components too.
            c[(branch + 3) % 4] = Uniform(0.9f, 1.1f) * (i % 2 ? 1.0f : -1.0f);  // w first, then x, y, z
            const float n = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2] + c[3] * c[3]);
            const Quaternion q = {c[0] / n, c[1] / n, c[2] / n, c[3] / n};
            // The overload for transforms must ignore the translation, which is random here for
            // that reason.
            Xfm3 x{Ostrel::QuaternionToMatrix(q), RandomVec(10)};
            ExpectSameRotation(Ostrel::QuaternionFromMatrix(x), q, 1e-5f);
        }
    }
}

TEST_F(Seeded, ProductsWithXfmAs4x4)
{
    // A plain reference product, r[j] = sum of v[k] * m[k][j], kept apart from the library's own
    // multiplication.
    const auto rowTimes = [](const float v[4], const Mat4& m) {
        std::vector<float> r(4, 0.0f);
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r[j] += v[k] * m.m[k][j];
        return r;
    };
    for (int i = 0; i < 50; ++i) {
        const Xfm3 x = RandomXfm();
        Mat4 m;
        for (auto& row : m.m)
            for (float& e : row)
                e = Uniform(-2, 2);
        const Vec3 p = RandomVec(5), xp = Ostrel::TransformPoint(p, x);
        const float ph[4] = {p.x, p.y, p.z, 1}, xph[4] = {xp.x, xp.y, xp.z, 1};
        // p x (X m) = (p X) x m
        ExpectNear(rowTimes(ph, Ostrel::MultiplyXfm4x4(x, m)), rowTimes(xph, m), 1e-3f);
        // (p m) x X: the Xfm's fourth column is (0, 0, 0, 1)
        const std::vector<float> pm = rowTimes(ph, m);
        const Vec3 pmx = Ostrel::TransformPoint({pm[0], pm[1], pm[2]}, x);
        // TransformPoint adds the translation once, as if w were 1, while the full product adds it
        // w times. The missing part is (w - 1) * t: with w = 3, two more translations.
        const Vec3 pmw = Vec3{x.t.x, x.t.y, x.t.z} * (pm[3] - 1.0f);  // the translation counts w times
        ExpectNear(rowTimes(ph, Ostrel::Multiply4x4Xfm(m, x)), {pmx.x + pmw.x, pmx.y + pmw.y, pmx.z + pmw.z, pm[3]},
                   1e-3f);
    }
    Mat4 identity;
    identity.Identity();
    const Xfm3 x = RandomXfm();
    // Either product with the identity is just x written as a 4x4 matrix, so the results must
    // agree exactly.
    EXPECT_EQ(Floats(Ostrel::MultiplyXfm4x4(x, identity)), Floats(Ostrel::Multiply4x4Xfm(identity, x)));
}

TEST_F(Seeded, TwoDimensionalComposition)
{
    // Written out here by hand, so that the composition is checked against something other than
    // itself.
    const auto apply = [](const Xfm2& x, Matrix<1, 2, float> p) {
        return Matrix<1, 2, float>{p.x * x.basis.m[0][0] + p.y * x.basis.m[1][0] + x.t.x,
                                   p.x * x.basis.m[0][1] + p.y * x.basis.m[1][1] + x.t.y};
    };
    for (int i = 0; i < 50; ++i) {
        const Xfm2 a = {{{{Uniform(-2, 2), Uniform(-2, 2)}, {Uniform(-2, 2), Uniform(-2, 2)}}}, {Uniform(-9, 9), 1}};
        const Xfm2 b = {{{{Uniform(-2, 2), Uniform(-2, 2)}, {Uniform(-2, 2), Uniform(-2, 2)}}}, {2, Uniform(-9, 9)}};
        const Matrix<1, 2, float> p = {Uniform(-5, 5), Uniform(-5, 5)};
        // a * b must act like a followed by b, the same order as in three dimensions.
        const Matrix<1, 2, float> got = apply(a * b, p), want = apply(b, apply(a, p));
        EXPECT_NEAR(got.x, want.x, 1e-3f);
        EXPECT_NEAR(got.y, want.y, 1e-3f);
    }
}

TEST_F(Seeded, InverseOf4x4AndOf2DTransforms)
{
    Mat4 identity;
    identity.Identity();
    for (int i = 0; i < 50; ++i) {
        Mat4 m;
        for (auto& row : m.m)
            for (float& e : row)
                e = Uniform(-2, 2);
        const float determinant = Ostrel::Determinant4x4(m);
        // Dividing by a small determinant magnifies rounding errors beyond the tolerance below, so
        // nearly singular matrices are skipped.
        if (std::fabs(determinant) < 0.1f)
            continue;
        const Mat4 inverse = Mat4::Divide(Ostrel::Adjugate4x4(m), determinant);
        // A matrix commutes with its inverse, so both orders are tried.
        ExpectNear(Floats(Mat4::Multiply(m, inverse)), Floats(identity), 1e-3f);
        ExpectNear(Floats(Mat4::Multiply(inverse, m)), Floats(identity), 1e-3f);
    }
    // A diagonal matrix: the determinant is the product, with the first row's sign pattern.
    Mat4 diagonal = {};
    diagonal.m[0][0] = 2, diagonal.m[1][1] = 3, diagonal.m[2][2] = -1, diagonal.m[3][3] = 0.5f;
    // 2 * 3 * -1 * 0.5 = -3.
    EXPECT_FLOAT_EQ(Ostrel::Determinant4x4(diagonal), -3.0f);
    Mat4 swapped = identity;  // rows 0 and 1 exchanged
    swapped.m[0][0] = swapped.m[1][1] = 0, swapped.m[0][1] = swapped.m[1][0] = 1;
    // Exchanging two rows of the identity flips the sign of its determinant, 1, which a diagonal
    // matrix alone would not test.
    EXPECT_FLOAT_EQ(Ostrel::Determinant4x4(swapped), -1.0f);

    for (int i = 0; i < 50; ++i) {
        // These ranges keep the determinant at 0.25 - 0.16 = 0.09 or more, so each matrix can be
        // inverted and none has to be skipped.
        const Xfm2 x = {{{{Uniform(0.5f, 2), Uniform(-0.4f, 0.4f)}, {Uniform(-0.4f, 0.4f), Uniform(0.5f, 2)}}},
                        {Uniform(-9, 9), Uniform(-9, 9)}};
        const Xfm2 back = x * Ostrel::InverseXfm2(x);
        ExpectNear({back.basis.m[0][0], back.basis.m[0][1], back.basis.m[1][0], back.basis.m[1][1], back.t.x, back.t.y},
                   {1, 0, 0, 1, 0, 0}, 1e-4f);
        EXPECT_FALSE(Ostrel::XfmNotEqual2(x, x));
        // One value at a time is changed in a new copy, so a comparison that leaves out one of the
        // six is caught under its index.
        for (int field = 0; field < 6; ++field) {
            Xfm2 other = x;
            float* floats[6] = {&other.basis.m[0][0], &other.basis.m[0][1], &other.basis.m[1][0],
                                &other.basis.m[1][1], &other.t.x,           &other.t.y};
            *floats[field] += 1.0f;
            EXPECT_TRUE(Ostrel::XfmNotEqual2(x, other)) << field;
        }
    }
}

}  // namespace
