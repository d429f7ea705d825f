#pragma once
// The chain of Bezier points a spline is built from: its length estimate, its point at a
// parameter, and its resampling at an even step.

#include <cstdint>
#include <vector>

#include "Gfx/Spline/Spline.h"

namespace Ostrel {

class BezierPath {
public:
    BezierPath(std::vector<BezierPoint> points, bool closed) : m_points(std::move(points)), m_closed(closed) {}

    std::uint32_t SegmentCount() const;
    float SegmentLength(std::uint32_t segment) const;
    // The sum of the segment lengths; 0 for fewer than two points.
    float Length() const;
    // The integer part of the parameter is the segment, its fraction the place within it.
    SplineVector PointAt(float parameter) const;
    // Points about `step` apart in straight-line distance from point 0 on, at most `capacity`
    // of them (at least 1); a path without a usable length gives point 0 alone (the origin when
    // it has no points).
    std::vector<SplineVector> Resample(float step, std::uint32_t capacity) const;

private:
    std::vector<BezierPoint> m_points;
    bool m_closed;
};

}  // namespace Ostrel
