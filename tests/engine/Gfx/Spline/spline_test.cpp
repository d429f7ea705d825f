// Splines: resampling 0.1 apart, the point and direction at a distance with clamping and
// wrapping, and paths without a usable length.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Gfx/Spline/BezierPath.h"
#include "Gfx/Spline/Spline.h"

namespace Ostrel {
namespace {

using V = SplineVector;

Xfm<3, float> Identity()
{
    Xfm<3, float> xfm;
    return xfm.Identity();
}

// A straight segment's point with handles a third of the way along: even speed along it.
BezierPoint StraightPoint(const V& at, const V& previous, const V& next)
{
    return {at + (previous - at) * (1.0f / 3.0f), at, at + (next - at) * (1.0f / 3.0f)};
}

// Straight edges through the corners, closed or open.
std::vector<BezierPoint> Polygon(const std::vector<V>& corners, bool closed)
{
    std::vector<BezierPoint> points;
    const std::size_t n = corners.size();
    for (std::size_t i = 0; i < n; ++i) {
        // An open path's end corner counts as its own neighbour, so the handle on that side falls
        // on the corner itself. On a closed path corner 0 follows corner n - 1.
        const V previous = i > 0 ? corners[i - 1] : closed ? corners[n - 1] : corners[i];
        const V next = i + 1 < n ? corners[i + 1] : closed ? corners[0] : corners[i];
        points.push_back(StraightPoint(corners[i], previous, next));
    }
    return points;
}

Reference<Spline> Make(const std::vector<BezierPoint>& points, bool closed, const Xfm<3, float>& xfm = Identity())
{
    return Spline::Create(points.data(), std::uint32_t(points.size()), closed, xfm);
}

void ExpectNear(const V& actual, const V& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

V Unit(const V& v)
{
    return v / Length(v);
}

TEST(SplineTest, StraightLineOfOneUnitGivesElevenSamples)
{
    const Reference<Spline> spline = Make(Polygon({{0, 0, 0}, {1, 0, 0}}, false), false);
    // One unit in steps of 0.1 is ten steps, and both ends are samples.
    ASSERT_EQ(spline->GetSampleCount(), 11u);
    EXPECT_FLOAT_EQ(spline->GetLength(), 1.0f);
    EXPECT_EQ(spline->referenceCount, 1u);
    for (std::uint32_t i = 0; i < 11; ++i)
        ExpectNear(spline->GetSample(i), {0.1f * float(i), 0, 0}, 0.008f);
}

TEST(SplineTest, ControlPointsArePlacedByTheTransform)
{
    Xfm<3, float> xfm = Identity();
    xfm.basis.m[0][0] = 0;
    // The point (1, 0, 0) becomes (0, 0, 2) and moves to (5, 1, 2). The length is then 2, hence 21
    // samples: distances are measured after the transform.
    xfm.basis.m[0][2] = 2;  // x becomes z, doubled
    xfm.t = {5, 1, 0};
    const Reference<Spline> spline = Make(Polygon({{0, 0, 0}, {1, 0, 0}}, false), false, xfm);
    EXPECT_EQ(spline->GetSampleCount(), 21u);
    ExpectNear(spline->Evaluate(0), {5, 1, 0});
    ExpectNear(spline->Evaluate(1.05f), {5, 1, 1.05f}, 0.01f);
    ExpectNear(spline->GetDirection(1), {0, 0, 1});
}

TEST(SplineTest, OpenPathClampsAtItsEnds)
{
    const Reference<Spline> spline = Make(Polygon({{0, 0, 0}, {3, 0, 0}, {3, 2, 0}}, false), false);
    const float length = spline->GetLength();
    // The edges add up to 3 + 2 = 5; samples may cut the corner, hence the tolerance.
    ASSERT_NEAR(length, 5.0f, 0.1f);
    const V first = spline->GetSample(0), last = spline->GetSample(spline->GetSampleCount() - 1);
    struct Case {
        float distance;
        V point;
    };
    // NaN compares false with every number, yet it must still end at the first sample.
    const Case cases[] = {{-5, first}, {0, first}, {length, last}, {length + 5, last}, {NAN, first}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        ExpectNear(spline->Evaluate(c.distance), c.point);
    }
    // 1.55 falls between two samples, so this checks the interpolation.
    ExpectNear(spline->Evaluate(1.55f), {1.55f, 0, 0}, 0.01f);
    // Directions at the ends use the clamped points: past an end both are the end.
    ExpectNear(spline->GetDirection(-3), {0, 0, 0});
    ExpectNear(spline->GetDirection(0), {1, 0, 0});
    // At the full length the forward point is clamped to the last sample, and the other one lies
    // 0.05 before it.
    ExpectNear(spline->GetDirection(length), Unit(last - spline->Evaluate(length - 0.05f)));
    ExpectNear(spline->GetDirection(length + 3), {0, 0, 0});
}

TEST(SplineTest, ClosedPathWrapsAndKeepsItsDirectionPairInside)
{
    // A square loop of side 2.5: once round, its samples cutting the corners a little.
    const Reference<Spline> spline =
        Make(Polygon({{0, 0, 0}, {2.5f, 0, 0}, {2.5f, 2.5f, 0}, {0, 2.5f, 0}}, true), true);
    EXPECT_TRUE(spline->IsClosed());
    const float length = spline->GetLength();
    EXPECT_GT(length, 9.8f);
    EXPECT_LE(length, 10.0f);
    ExpectNear(spline->GetSample(spline->GetSampleCount() - 1), {0, 0.1f, 0}, 0.1f);
    ExpectNear(spline->Evaluate(2), {2, 0, 0}, 0.01f);
    // 12 is nominally one turn of 10 and 2 more. The real length may be as low as 9.8, which
    // leaves 2.2, hence the tolerance of 0.2.
    ExpectNear(spline->Evaluate(12), {2, 0, 0}, 0.2f);
    ExpectNear(spline->Evaluate(length + 2), spline->Evaluate(2));
    ExpectNear(spline->Evaluate(3 * length + 0.7f), spline->Evaluate(0.7f), 1e-3f);
    // A negative distance does not wrap: it gives the start, not a point near the end of the loop.
    ExpectNear(spline->Evaluate(-1), spline->GetSample(0));
    ExpectNear(spline->GetDirection(0), Unit(spline->Evaluate(0.55f) - spline->Evaluate(0)));
    ExpectNear(spline->GetDirection(length), Unit(spline->Evaluate(length) - spline->Evaluate(length - 0.55f)));
    // A pair reaching past this distance would cross the seam between the end and the start, so it
    // is moved back and equals the pair used at the full length.
    ExpectNear(spline->GetDirection(length - 0.2f), Unit(spline->Evaluate(length) - spline->Evaluate(length - 0.55f)));
}

TEST(SplineTest, ZeroLengthFirstSegmentStillResamplesTheRest)
{
    std::vector<BezierPoint> points = Polygon({{0, 0, 0}, {1, 0, 0}}, false);
    // The extra point and its handles all sit on the first corner, so the first segment has no
    // extent. Resampling must get past it, and the count and length match those of the plain line.
    points.insert(points.begin(), BezierPoint{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    const Reference<Spline> spline = Make(points, false);
    EXPECT_EQ(spline->GetSampleCount(), 11u);
    EXPECT_FLOAT_EQ(spline->GetLength(), 1.0f);
    ExpectNear(spline->Evaluate(0.5f), {0.5f, 0, 0}, 0.01f);
}

TEST(SplineTest, PathsWithoutLengthAreOneStillPoint)
{
    // The handles differ from the position, so the expected (4, 5, 6) shows that the position is
    // what remains.
    const BezierPoint at{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    struct Case {
        const char* what;
        std::vector<BezierPoint> points;
        bool closed;
        V point;
    };
    // The too-large path runs from y = 1.4e14 down to 0, which at 0.1 apart would take more than
    // 1e15 samples. It falls back to the first position, as the path with an infinite handle does.
    const Case cases[] = {
        {"no points", {}, false, {0, 0, 0}},
        {"no points, closed", {}, true, {0, 0, 0}},
        {"one point", {at}, false, {4, 5, 6}},
        {"one point, closed", {at}, true, {4, 5, 6}},
        {"two in one place", {{{4, 5, 6}, {4, 5, 6}, {4, 5, 6}}, {{4, 5, 6}, {4, 5, 6}, {4, 5, 6}}}, true, {4, 5, 6}},
        {"not finite", {{{0, 0, 0}, {4, 5, 6}, {INFINITY, 0, 0}}, at}, false, {4, 5, 6}},
        {"too large for steps of 0.1",
         {{{-1, 0, 1}, {0, 1.4e14f, 0}, {0, 5.4e8f, 0}}, {{0.5f, 0, -1}, {0, 0, -1}, {-1, 0, -1}}},
         true,
         {0, 1.4e14f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Reference<Spline> spline = Make(c.points, c.closed);
        EXPECT_EQ(spline->GetSampleCount(), 1u);
        EXPECT_EQ(spline->GetLength(), 0.0f);
        for (float distance : {-1.0f, 0.0f, 0.5f, 12.0f}) {
            EXPECT_EQ(spline->Evaluate(distance), c.point);
            // Both points of the pair coincide here, so the direction must come out as zero and
            // not as NaN.
            ExpectNear(spline->GetDirection(distance), {0, 0, 0});
        }
    }
}

TEST(BezierPathTest, LengthSplitsCurvedSegmentsOnly)
{
    // A quarter-circle-like arc of radius 40: its polygon is far longer than the curve, so the
    // estimate must split it to come near 2 pi 40 / 4.
    const float k = 0.5523f * 40;
    const BezierPath arc({{{0, 0, 0}, {40, 0, 0}, {40, k, 0}}, {{k, 40, 0}, {0, 40, 0}, {0, 40, 0}}}, false);
    EXPECT_NEAR(arc.Length(), 62.83f, 0.7f);  // its unsplit polygon is 69.5
    const BezierPath line(Polygon({{0, 0, 0}, {100, 0, 0}}, false), false);
    // The handles lie on the straight line between the ends, so the polygon is as long as the
    // curve and needs no split.
    EXPECT_FLOAT_EQ(line.Length(), 100.0f);
    // The ends are about 1.41e30 apart in a straight line, so a correct length must exceed 1e30.
    const BezierPath huge({{{0, 0, 0}, {0, 0, 0}, {0, 3e30f, 0}}, {{3e30f, 0, 0}, {1e30f, 1e30f, 0}, {0, 0, 0}}},
                          false);
    EXPECT_GT(huge.Length(), 1e30f) << "a bounded split depth still measures";
}

}  // namespace
}  // namespace Ostrel
