#pragma once
// Paths of cubic Bezier segments resampled into points 0.1 apart in straight-line distance, so
// that movers (routes, rails, cameras) can ask for the point and the direction of travel at a
// distance along the path. Game thread only: counts are plain.
//
// The segment from point i to point i + 1 has the control points (position i, out handle i,
// in handle i + 1, position i + 1); a closed path has a last segment back to point 0.
//
// A path without a usable length (fewer than two points, every point in one place, or points
// that are not finite) is a single sample: the first point's position, or the origin when there
// are no points. It has length 0, every distance gives that sample and every direction is zero.

#include <cstdint>
#include <vector>

#include "Ostrel/core/Counted.h"
#include "Ostrel/core/Reference.h"
#include "Win/Math/Matrix.h"
#include "Win/Math/Xfm.h"

namespace Ostrel {

using SplineVector = Matrix<1, 3, float>;

// As stored in level scenes: the handles are points, not directions.
struct BezierPoint {
    SplineVector in;
    SplineVector position;
    SplineVector out;
};
static_assert(sizeof(BezierPoint) == 36);

class Spline;

template <>
struct ReferenceCounting<Spline> {
    static void Add(Spline* spline) { AddRefCounted(spline); }
    static void Release(Spline* spline);
};

class Spline : public PlainCounted {
public:
    static constexpr float kStep = 0.1f;
    static constexpr float kSamplesPerUnit = 10.0f;
    // The sample buffer never holds more: a longer path is cut there (at about 6.5 km).
    static constexpr std::uint32_t kMaxSamples = 1u << 16;

    // Places the points (handles too) by the transform and resamples the path. The points are
    // read, not kept.
    static Reference<Spline> Create(const BezierPoint* points, std::uint32_t count, bool closed,
                                    const Xfm<3, float>& transform);
    static void Release(Spline* spline);

    // Open paths clamp a distance to their ends; closed ones wrap a distance past the end and
    // clamp a negative one to the start.
    SplineVector Evaluate(float distance) const;
    // The unit direction from the point 0.05 behind to the point 0.5 ahead.
    SplineVector GetDirection(float distance) const;

    float GetLength() const { return m_length; }
    bool IsClosed() const { return m_closed; }
    std::uint32_t GetSampleCount() const { return std::uint32_t(m_samples.size()); }
    const SplineVector& GetSample(std::uint32_t index) const { return m_samples[index]; }

    Spline(const Spline&) = delete;
    Spline& operator=(const Spline&) = delete;

private:
    Spline(std::vector<SplineVector> samples, bool closed);

    std::vector<SplineVector> m_samples;
    float m_length;
    bool m_closed;
};

}  // namespace Ostrel
