#include "Gfx/Spline/BezierPath.h"

#include <algorithm>
#include <cmath>

namespace Ostrel {
namespace {

// Samples closer than this to the wanted distance are taken.
constexpr float kTolerance = 0.008f;
// Splitting stops here: deeper, a curve of absurd size would take forever to measure.
constexpr int kMaxSplitDepth = 16;
// A search that has not settled after this many tries takes its best one.
constexpr int kMaxTries = 200;

float NormaliseInPlace(SplineVector& v)
{
    const float length = Length(v);
    if (length > 0.0f)
        v = v / length;
    return length;
}

SplineVector Midpoint(const SplineVector& a, const SplineVector& b)
{
    return (a + b) * 0.5f;
}

// Adaptive: the control polygon's length once it is nearly straight or short against its bend.
float CurveLength(const SplineVector& p0, const SplineVector& p1, const SplineVector& p2, const SplineVector& p3,
                  int depth)
{
    SplineVector a = p0 - p1, b = p2 - p1, c = p3 - p2;
    const float u = NormaliseInPlace(a) + NormaliseInPlace(b) + NormaliseInPlace(c);
    const float g = std::fabs(Dot(b, a)) + std::fabs(Dot(b, c));
    if (!(g <= 1.98f && (4.0f - g) * 8.0f <= u) || depth == kMaxSplitDepth)
        return u;
    const SplineVector p01 = Midpoint(p0, p1), p12 = Midpoint(p1, p2), p23 = Midpoint(p2, p3);
    const SplineVector p012 = Midpoint(p01, p12), p123 = Midpoint(p12, p23);
    const SplineVector mid = Midpoint(p012, p123);
    return CurveLength(p0, p01, p012, mid, depth + 1) + CurveLength(mid, p123, p23, p3, depth + 1);
}

SplineVector Bezier(const SplineVector& p0, const SplineVector& p1, const SplineVector& p2, const SplineVector& p3,
                    float t)
{
    const float s = 1.0f - t;
    return p0 * (s * s * s) + p1 * (3.0f * t * s * s) + p2 * (3.0f * t * t * s) + p3 * (t * t * t);
}

bool IsFinite(const SplineVector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

std::uint32_t BezierPath::SegmentCount() const
{
    const std::uint32_t count = std::uint32_t(m_points.size());
    if (count < 2)
        return 0;
    return m_closed ? count : count - 1;
}

float BezierPath::SegmentLength(std::uint32_t segment) const
{
    const BezierPoint& from = m_points[segment];
    const BezierPoint& to = m_points[(segment + 1) % m_points.size()];
    return CurveLength(from.position, from.out, to.in, to.position, 0);
}

float BezierPath::Length() const
{
    float length = 0.0f;
    for (std::uint32_t i = 0; i < SegmentCount(); ++i)
        length += SegmentLength(i);
    return length;
}

SplineVector BezierPath::PointAt(float parameter) const
{
    const std::uint32_t count = std::uint32_t(m_points.size());
    if (count == 0)
        return {0, 0, 0};
    // Written so that a parameter that is not a number lands on point 0.
    if (!(parameter > 0.0f))
        return m_points[0].position;
    if (m_closed) {
        const float n = float(count);
        parameter = (parameter / n - std::floor(parameter / n)) * n;
        if (!(parameter >= 0.0f && parameter < n))
            return m_points[0].position;
    } else if (parameter >= float(count - 1)) {
        return m_points[count - 1].position;
    }
    const std::uint32_t segment = std::uint32_t(parameter);
    const BezierPoint& from = m_points[segment];
    const BezierPoint& to = m_points[(segment + 1) % count];
    return Bezier(from.position, from.out, to.in, to.position, parameter - float(segment));
}

std::vector<SplineVector> BezierPath::Resample(float step, std::uint32_t capacity) const
{
    std::vector<SplineVector> samples{PointAt(0.0f)};
    const float length = Length();
    if (!(length > 0.0f) || !std::isfinite(length) || !IsFinite(samples[0]))
        return samples;
    const float end = float(SegmentCount());
    // A first segment of no length gives no guess of its own: the path's average serves.
    const float firstLength = SegmentLength(0);
    float increment = firstLength > 0.0f ? step / firstLength : step * end / length;
    float carried = 0.0f;
    float previous = 0.0f;
    while (samples.size() < capacity) {
        const float target = step - carried;
        float parameter = previous + increment;
        float bestParameter = parameter, bestError = INFINITY;
        SplineVector best = samples.back();
        for (int tries = 1;; ++tries) {
            // A closed path ends where it started: tries past its end stop there, as an open
            // path's do at its last point, rather than go round again.
            const SplineVector point = PointAt(m_closed ? std::min(parameter, end) : parameter);
            const float error = Ostrel::Length(point - samples.back()) - target;
            if (std::fabs(error) < std::fabs(bestError)) {
                bestParameter = parameter;
                bestError = error;
                best = point;
            }
            if (std::fabs(error) < kTolerance)
                break;
            if ((increment > 0.0f && error > 0.0f) || (increment < 0.0f && error <= 0.0f))
                increment = -increment * 0.5f;
            if (parameter >= end && error < 0.0f)
                return samples;
            if (parameter + increment == parameter || tries == kMaxTries)
                break;
            parameter += increment;
        }
        // Nothing within a whole step of the wanted distance: the coordinates are too large for
        // floats to place points a step apart, and searching on would only repeat this.
        if (!(std::fabs(bestError) < step))
            return samples;
        samples.push_back(best);
        carried = bestError;
        // An advance of nothing would make every later search start where it stands.
        if (bestParameter > previous)
            increment = bestParameter - previous;
        previous = bestParameter;
    }
    return samples;
}

}  // namespace Ostrel
