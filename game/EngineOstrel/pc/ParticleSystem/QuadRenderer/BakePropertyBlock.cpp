/*
 * Turns the Bezier curves of a property block into evenly spaced samples, so that a renderer looks
 * a value up by age instead of solving a curve. BakePropertyBlock clears the band, then bakes
 * plain curves and, for the rate rows, their running integrals. BakeCurve walks each key in small
 * steps and interpolates between them, and its result tells the caller whether the curve had any
 * keys.
 */
#include "ParticleSystem/QuadRenderer/BakePropertyBlock.h"

#include <algorithm>
#include <cmath>

#include "ParticleSystem/EffectFile/ParticleBankLayout.h"
#include "ParticleSystem/Module/PropertyValueLayout.h"

namespace Ostrel {

namespace {

struct Point {
    float x, y;
};

Point ControlPoint(const std::uint8_t* key, int index)
{
    return {LoadField<float>(key + 12 * index), LoadField<float>(key + 12 * index + 4)};
}

// Cubic Bernstein weights of the key's four control points; at t = 0.5 they are 1/8, 3/8, 3/8 and
// 1/8.
Point KeyPoint(const std::uint8_t* key, float t)
{
    const float s = 1 - t;
    const float w[4] = {s * s * s, 3 * t * s * s, 3 * t * t * s, t * t * t};
    Point p{0, 0};
    for (int i = 0; i < 4; ++i) {
        const Point c = ControlPoint(key, i);
        p.x += w[i] * c.x;
        p.y += w[i] * c.y;
    }
    return p;
}

// Two steps per sample the key spans. Keys lie within ages 0 to 1, so no key takes more steps
// than the whole range; one that claims a wider or a non-finite span is cut to that.
int KeySteps(const std::uint8_t* key)
{
    const float span = ControlPoint(key, 3).x - ControlPoint(key, 0).x;
    // Written as a negated comparison so that a NaN span also gives 0 steps.
    if (!(span > 0))
        return 0;
    // A span of 0.5 covers 32 samples and takes 64 steps; one under 1/64 takes none.
    return 2 * static_cast<int>(std::min(span, 1.0f) * kBakedSamples);
}

// Returns false for an empty curve, whose samples are then left as they are.
bool BakeCurve(const std::uint8_t* curve, float* samples)
{
    const std::uint32_t keys = std::min(LoadField<std::uint32_t>(curve), ParticleBank::kMaxCurveKeys);
    if (keys == 0)
        return false;
    const auto key = [&](std::uint32_t i) { return curve + 4 + i * ParticleBank::kCurveKeySize; };
    // The next sample to fill runs on across the keys and never goes back, so each sample is
    // written once, by the first step that passes its age.
    int next = 0;
    const Point start = ControlPoint(key(0), 0);
    // Ages before the first key hold its starting value: a start at 0.25 fills samples 0 to 15.
    if (start.x > 0)
        for (const int end = static_cast<int>(std::min(start.x, 1.0f) * kBakedSamples); next < end; ++next)
            samples[next] = start.y;
    for (std::uint32_t k = 0; k < keys && next < kBakedSamples; ++k) {
        Point previous = ControlPoint(key(k), 0);
        const int steps = KeySteps(key(k));
        for (int s = 1; s < steps; ++s) {
            const Point point = KeyPoint(key(k), static_cast<float>(s) / static_cast<float>(steps));
            for (; next < kBakedSamples && static_cast<float>(next) / kBakedSamples < point.x; ++next) {
                const float x = static_cast<float>(next) / kBakedSamples;
                samples[next] = point.x == previous.x
                                    ? point.y
                                    : previous.y + (x - previous.x) / (point.x - previous.x) * (point.y - previous.y);
            }
            previous = point;
        }
    }
    // Ages that no step passed take the last key's end value.
    const float last = ControlPoint(key(keys - 1), 3).y;
    for (; next < kBakedSamples; ++next)
        samples[next] = last;
    return true;
}

// The area under the curve up to each sample's age, by trapezoids.
void BakeIntegral(const std::uint8_t* curve, float* samples)
{
    float values[kBakedSamples] = {};
    if (!BakeCurve(curve, values))
        return;
    float sum = 0;
    samples[0] = 0;
    for (int i = 1; i < kBakedSamples; ++i) {
        // A constant curve of 1 adds 1/64 per sample, so the last sample holds 63/64, not 1.
        sum += (values[i - 1] + values[i]) * 0.5f / kBakedSamples;
        samples[i] = sum;
    }
}

const std::uint8_t* EntryCurve(const std::uint8_t* block, int entry)
{
    return block + ParticleBank::kBlockEntries + entry * ParticleBank::kBlockEntrySize + 8;
}

}  // namespace

void BakePropertyBlock(const std::uint8_t* block, float* rows)
{
    // Cleared first because an empty curve writes nothing, which leaves its row at 0.
    std::fill(rows, rows + kBakedBand, 0.0f);
    const auto row = [&](int r) { return rows + r * kBakedSamples; };
    const std::uint8_t* curve0 = block + ParticleBank::kBlockCurve0;
    const bool uniform = LoadField<std::uint32_t>(block + ParticleBank::kBlockUniform) != 0;
    for (int r = 0; r < 2; ++r)
        if (!BakeCurve(r == 0 || uniform ? curve0 : EntryCurve(block, 0), row(r)))
            std::fill(row(r), row(r) + kBakedSamples, 1.0f);
    for (int i = 0; i < 3; ++i) {
        BakeCurve(EntryCurve(block, 1 + 2 * i), row(2 + i));
        BakeIntegral(EntryCurve(block, 2 + 2 * i), row(5 + i));
    }
    for (int i = 0; i < 4; ++i)
        BakeCurve(block + ParticleBank::kBlockCurves8 + i * ParticleBank::kCurveSize, row(8 + i));
}

std::int16_t ToFixedSample(float value)
{
    // std::clamp lets a NaN through, and converting that to an integer is undefined.
    if (std::isnan(value))
        return 0;
    return static_cast<std::int16_t>(std::clamp(value, -31.0f, 31.0f) * 1024.0f);
}

}  // namespace Ostrel
