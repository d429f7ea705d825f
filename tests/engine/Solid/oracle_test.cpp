// Seeded comparisons of the mesh routines (grid descent, plane tree walks) against a brute-force
// pass over the same triangles in double precision.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "fixtures.h"

namespace {

using namespace Ostrel::Solid;
using solid_test::Tri;

// Builds a seeded cloud of triangles, runs the engine's sphere and ray routines on a mesh made
// from it, and compares the results with a plain loop over the same triangles. The
// double-precision helpers are the reference: Barycentric and ClosestOnSegment feed
// ClosestOnTriangle, which gives the sphere test its distances, while the ray test solves the
// plane crossing itself and asks Barycentric whether it lies inside. Samples close to a yes-or-no
// boundary are dropped so that rounding does not decide a comparison, and counters at the end keep
// a test from passing on too few cases.
struct D3 {
    double x, y, z;
};
D3 operator-(D3 a, D3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
D3 operator+(D3 a, D3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
D3 operator*(D3 a, double s)
{
    return {a.x * s, a.y * s, a.z * s};
}
double Dot(D3 a, D3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
D3 Cross(D3 a, D3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
D3 Of(const float v[3])
{
    return {v[0], v[1], v[2]};
}
D3 Of(const Vector3& v)
{
    return {v.x, v.y, v.z};
}

D3 ClosestOnSegment(D3 p, D3 a, D3 b)
{
    const D3 ab = b - a;
    // Clamping t keeps the result between the endpoints. a and b must differ, since the squared
    // length is the divisor.
    const double t = std::clamp(Dot(p - a, ab) / Dot(ab, ab), 0.0, 1.0);
    return a + ab * t;
}

// Barycentric coordinates of p projected onto the triangle's plane.
void Barycentric(D3 p, D3 a, D3 b, D3 c, double& u, double& v, double& w)
{
    const D3 n = Cross(b - a, c - a);
    const double area = Dot(n, n);
    // u is the weight of a and v that of b, each the signed area opposite its corner over the
    // whole; at p = a, u is 1 while v and w are 0.
    u = Dot(Cross(c - b, p - b), n) / area;
    v = Dot(Cross(a - c, p - c), n) / area;
    w = 1 - u - v;
}

D3 ClosestOnTriangle(D3 p, D3 a, D3 b, D3 c)
{
    double u, v, w;
    Barycentric(p, a, b, c, u, v, w);
    // With no negative weight the projection lies in the triangle and is the closest point.
    // Otherwise the closest point is on the border, so the three edges are enough.
    if (u >= 0 && v >= 0 && w >= 0)
        return a * u + b * v + c * w;
    D3 best = ClosestOnSegment(p, a, b);
    for (D3 q : {ClosestOnSegment(p, b, c), ClosestOnSegment(p, c, a)})
        if (Dot(q - p, q - p) < Dot(best - p, best - p))
            best = q;
    return best;
}

std::vector<tools::CollisionTriangle> Soup(unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> where(-6, 6), corner(-1.5f, 1.5f);
    std::vector<tools::CollisionTriangle> out;
    for (int i = 0; i < 200; ++i) {
        // Braced lists evaluate left to right, so the draws have a fixed order; adding or moving
        // one changes the triangles that follow.
        const float c[3] = {where(rng), where(rng), where(rng)};
        Vector3 v[3];
        for (Vector3& p : v)
            p = {c[0] + corner(rng), c[1] + corner(rng), c[2] + corner(rng)};
        out.push_back(Tri(v[0], v[1], v[2], 0xFFFFFFFFu, static_cast<std::uint16_t>(i)));
    }
    return out;
}

// The parameter is the gridLevels option. Seeds are fixed, so each level meets the same triangles
// and samples.
class MeshOracle : public ::testing::TestWithParam<int> {};

TEST_P(MeshOracle, SphereContactsMatchBruteForce)
{
    const auto triangles = Soup(11);
    tools::CollisionMeshOptions options;
    options.gridLevels = GetParam();
    options.radiusLimit = 1.0f;
    solid_test::Mesh mesh(triangles, options);
    std::mt19937 rng(1234);
    // Radii stop at 0.95 to stay below the mesh's radiusLimit of 1, because a sphere at the limit
    // meets nothing.
    std::uniform_real_distribution<float> where(-8, 8), size(0.1f, 0.95f);
    int contacts = 0;
    for (int trial = 0; trial < 600; ++trial) {
        const Vector3 centre = {where(rng), where(rng), where(rng)};
        const float r = size(rng);
        // Starting at 0 means a triangle out of reach leaves no trace, so bestDepth > 0 is exactly
        // "some triangle overlaps".
        double bestDepth = 0;
        bool near = false;
        for (const auto& t : triangles) {
            const D3 q = ClosestOnTriangle(Of(centre), Of(t.v[0]), Of(t.v[1]), Of(t.v[2]));
            const double dist = std::sqrt(Dot(Of(centre) - q, Of(centre) - q));
            near = near || std::fabs(dist - r) < 1e-4;
            bestDepth = std::max(bestDepth, r - dist);
        }
        if (near)
            continue;  // grazing contacts are decided by rounding
        auto ball = Shape::CreateSphere({0, 0, 0}, r);
        Contact contact;
        CollideSphereMesh(*ball, Basis3{}.Identity(), centre, *mesh.shape, ~0u, 0, contact);
        SCOPED_TRACE(trial);
        ASSERT_EQ(contact.found, bestDepth > 0);
        if (!contact.found)
            continue;
        ++contacts;
        EXPECT_NEAR(contact.depth, bestDepth, 2e-4);
        // The normal leads from the touched triangle towards the centre.
        const D3 touched = Of(centre) - Of(contact.normal) * (r - contact.depth);
        // Any triangle may hold the touched point. With r = 0.5 and depth 0.2 it lies 0.3 from the
        // centre, against the normal; the squared limit 1e-6 allows an error of 0.001.
        bool onSome = false;
        for (const auto& t : triangles) {
            const D3 q = ClosestOnTriangle(touched, Of(t.v[0]), Of(t.v[1]), Of(t.v[2]));
            onSome = onSome || Dot(q - touched, q - touched) < 1e-6;
        }
        EXPECT_TRUE(onSome);
    }
    EXPECT_GT(contacts, 50) << "the sample must exercise real contacts";
}

TEST_P(MeshOracle, RayHitsMatchBruteForce)
{
    const auto triangles = Soup(23);
    tools::CollisionMeshOptions options;
    options.gridLevels = GetParam();
    options.radiusLimit = 1.0f;
    solid_test::Mesh mesh(triangles, options);
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> where(-9, 9);
    int hits = 0, compared = 0;
    for (int trial = 0; trial < 600; ++trial) {
        const Vector3 from = {where(rng), where(rng), where(rng)}, to = {where(rng), where(rng), where(rng)};
        const D3 a = Of(from), dir = Of(to) - Of(from);
        const double length = std::sqrt(Dot(dir, dir));
        // The tree's pieces reach 0.0625 past each plane they cross, so a front face crossed
        // just outside the segment may count; such samples are left out, as are grazing ones.
        const double reach = 0.0625 / length + 1e-4;
        // Accepted fractions end at 1, so 2 loses to the first real crossing.
        double best = 2;
        int bestPart = -1;
        D3 bestNormal{};
        bool ambiguous = false;
        for (const auto& t : triangles) {
            const D3 v0 = Of(t.v[0]), v1 = Of(t.v[1]), v2 = Of(t.v[2]);
            D3 n = Cross(v1 - v0, v2 - v0);
            n = n * (1 / std::sqrt(Dot(n, n)));
            const double along = Dot(dir, n);
            // Only front faces count. The negated test also drops parallel rays, which would
            // divide by zero below, and NaN from a triangle without area.
            if (!(along < 0))
                continue;
            // Fraction of the segment, not a distance: starting 1 above the plane and dropping 2
            // gives -1 / -2 = 0.5.
            const double f = Dot(v0 - a, n) / along;
            double u, v, w;
            Barycentric(a + dir * f, v0, v1, v2, u, v, w);
            const double inside = std::min({u, v, w});
            // Checked before outside crossings are skipped, since a near miss of an edge is as
            // doubtful as a near hit.
            if (f > -reach && f < 1 + reach && std::fabs(inside) < 1e-4)
                ambiguous = true;
            if (inside <= 0)
                continue;
            if ((f > -reach && f < 1e-4) || (f > 1 - 1e-4 && f < 1 + reach))
                ambiguous = true;
            if (f >= 0 && f <= 1 && f < best) {
                best = f;
                bestPart = t.part;
                bestNormal = n;
            }
        }
        if (ambiguous)
            continue;
        ++compared;
        RayRecord record;
        RayMesh(from, to, ~0u, *mesh.shape, record);
        SCOPED_TRACE(trial);
        ASSERT_EQ(record.found, bestPart >= 0);
        if (!record.found)
            continue;
        ++hits;
        EXPECT_NEAR(record.fraction, best, 1e-4);
        EXPECT_EQ(record.part, bestPart);
        EXPECT_NEAR(record.normal.x, bestNormal.x, 1e-4);
        EXPECT_NEAR(record.normal.y, bestNormal.y, 1e-4);
    }
    // At most 99 of the 600 rays may be dropped as ambiguous.
    EXPECT_GT(compared, 500);
    EXPECT_GT(hits, 100) << "the sample must exercise real hits";
}

INSTANTIATE_TEST_SUITE_P(GridLevels, MeshOracle, ::testing::Values(0, 1, 2));

}  // namespace
