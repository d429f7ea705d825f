/*
 * Resamples a Bezier path once, at creation, and then answers distance queries from that table.
 * Create transforms a copy of the points, sizes the buffer from the length estimate and hands the
 * samples to the constructor. Evaluate finds its two samples by a multiplication instead of a
 * search, which works because neighbours are about one step apart. GetDirection is the normalised
 * difference of two Evaluate results.
 */
#include "Gfx/Spline/Spline.h"

#include <algorithm>
#include <cmath>

#include "Gfx/Spline/BezierPath.h"
#include "Win/Os/Memory.h"

namespace Ostrel {
namespace {

BezierPath PlacedPath(const BezierPoint* points, std::uint32_t count, bool closed, const Xfm<3, float>& transform)
{
    std::vector<BezierPoint> placed(points, points + count);
    for (BezierPoint& point : placed) {
        TransformPoint(point.in, point.in, transform);
        TransformPoint(point.position, point.position, transform);
        TransformPoint(point.out, point.out, transform);
    }
    return BezierPath(std::move(placed), closed);
}

// Twice the whole steps in the length, as slack: 3.27 holds 32 steps and gets room for 64. The
// clamp comes before the cast because a huge double does not fit in 32 bits.
std::uint32_t BufferCapacity(float length)
{
    const double wanted = 2.0 * std::trunc(double(length) / double(Spline::kStep));
    return std::uint32_t(std::clamp(wanted, 16.0, double(Spline::kMaxSamples)));
}

}  // namespace

void ReferenceCounting<Spline>::Release(Spline* spline)
{
    Spline::Release(spline);
}

// The length counts steps instead of using the Bezier estimate, so it agrees with the table: 33
// samples give 3.2.
Spline::Spline(std::vector<SplineVector> samples, bool closed)
    : m_samples(std::move(samples)),
      m_length(kStep * float(m_samples.size() - 1)),
      m_closed(closed)
{
}

Reference<Spline> Spline::Create(const BezierPoint* points, std::uint32_t count, bool closed,
                                 const Xfm<3, float>& transform)
{
    const BezierPath path = PlacedPath(points, count, closed, transform);
    const float length = path.Length();
    // A length that is not a number gets the smallest buffer; resampling then gives point 0.
    std::vector<SplineVector> samples = path.Resample(kStep, BufferCapacity(std::isfinite(length) ? length : 0.0f));
    return Reference<Spline>::Adopt(OSTREL_NEW Spline(std::move(samples), closed));
}

void Spline::Release(Spline* spline)
{
    if (--spline->referenceCount == 0)
        delete spline;
}

SplineVector Spline::Evaluate(float distance) const
{
    const std::uint32_t count = GetSampleCount();
    // Written so that a distance that is not a number gives the first sample.
    if (count < 2 || !(distance > 0.0f))
        return m_samples[0];
    if (distance >= m_length) {
        if (!m_closed)
            return m_samples[count - 1];
        // On a length of 3.2, 7.5 wraps to 1.1. Infinity turns into not-a-number here, which the
        // next test catches.
        distance = (distance / m_length - std::floor(distance / m_length)) * m_length;
        if (!(distance >= 0.0f && distance < m_length))
            return m_samples[0];
    }
    const float b = distance * kSamplesPerUnit;
    // Just short of the end, rounding can lift b to count - 1; the cap keeps i + 1 inside the
    // table.
    const std::uint32_t i = std::min(std::uint32_t(b), count - 2);
    const float t = b - float(i);
    return m_samples[i] + (m_samples[i + 1] - m_samples[i]) * t;
}

SplineVector Spline::GetDirection(float distance) const
{
    float ahead = distance + 0.5f;
    float behind = distance - 0.05f;
    // Evaluate clamps negative distances, so the window slides instead of shrinking: at 0.02,
    // (-0.03, 0.52) becomes (0, 0.55).
    if (m_closed) {
        if (behind < 0.0f) {
            ahead -= behind;
            behind = 0.0f;
        }
        if (ahead > m_length) {
            behind -= ahead - m_length;
            ahead = m_length;
        }
    }
    const SplineVector difference = Evaluate(ahead) - Evaluate(behind);
    const float length = Length(difference);
    if (!(length > 0.0f))
        return {0, 0, 0};
    return difference / length;
}

}  // namespace Ostrel
