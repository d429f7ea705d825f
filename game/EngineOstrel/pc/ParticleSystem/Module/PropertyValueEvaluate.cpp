#include "ParticleSystem/Module/PropertyValueEvaluate.h"

#include <algorithm>
#include <cmath>

#include "ParticleSystem/Module/PropertyValueLayout.h"

namespace Ostrel {
namespace {

float Blend(float low, float high, float r)
{
    return low + (high - low) * r;
}

// The curves of a curve value: the period, the key counts and where each curve's keys start.
class CurveSet {
public:
    explicit CurveSet(const std::uint8_t* value) : m_value(value), m_layout(LayoutOf(TypeOf(value))) {}

    // The time mapped into [0, 1) of the period; the remainder keeps the sign of the time.
    float Parameter(float time) const
    {
        const float period = LoadField<float>(m_value + 4);
        return std::fmod(time, period) / period;
    }
    std::uint32_t Count(int curve) const { return LoadField<std::uint32_t>(m_value + 8 + 4 * curve); }
    const std::uint8_t* Keys(int curve) const
    {
        const std::uint8_t* keys = m_value + m_layout.headerSize;
        for (int i = 0; i < curve; ++i)
            keys += Count(i) * m_layout.keySize;
        return keys;
    }
    float At(int curve, float t) const
    {
        return m_layout.keySize == kLinearKeySize ? EvaluateLinearCurve(Keys(curve), Count(curve), t)
                                                  : EvaluateBezierCurve(Keys(curve), Count(curve), t);
    }
    // The low and high curves `curve` and `curve + 1` blended by r.
    float Pair(int curve, float t, float r) const { return Blend(At(curve, t), At(curve + 1, t), r); }

private:
    const std::uint8_t* m_value;
    const PropertyLayout& m_layout;
};

float LinearX(const std::uint8_t* keys, std::uint32_t i)
{
    return LoadField<float>(keys + i * kLinearKeySize);
}
float LinearY(const std::uint8_t* keys, std::uint32_t i)
{
    return LoadField<float>(keys + i * kLinearKeySize + 4);
}

// The first key inside [from, to] of a linear curve, with the wrapped interval's rule.
float LinearInterval(const std::uint8_t* keys, std::uint32_t count, float from, float to)
{
    if (count == 0)
        return 0;
    if (to < from && to >= LinearX(keys, 0))
        return LinearY(keys, 0);
    for (std::uint32_t i = 0; i < count; ++i) {
        const float x = LinearX(keys, i);
        if (x >= from && x <= to)
            return LinearY(keys, i);
    }
    return 0;
}

// Written so that NaN gives 0: the bank's reader does not look at the keys' values.
std::uint8_t ColourByte(float channel)
{
    return static_cast<std::uint8_t>((channel > 0.0f ? std::min(channel, 1.0f) : 0.0f) * 255.0f);
}

// Channels c1 to c4 of a curve colour leave as (c4, c1, c2, c3).
std::array<std::uint8_t, 4> CurveColour(const float c[4])
{
    return {ColourByte(c[3]), ColourByte(c[0]), ColourByte(c[1]), ColourByte(c[2])};
}

}  // namespace

float EvaluateLinearCurve(const std::uint8_t* keys, std::uint32_t count, float t)
{
    if (count == 0)
        return 0;
    for (std::uint32_t i = 0; i + 1 < count; ++i) {
        const float x0 = LinearX(keys, i), x1 = LinearX(keys, i + 1);
        // Checked before the interval so that two keys at one x give the first y, not 0 / 0.
        if (t <= x0)
            return LinearY(keys, i);
        if (t <= x1) {
            const float y0 = LinearY(keys, i);
            return y0 + (t - x0) / (x1 - x0) * (LinearY(keys, i + 1) - y0);
        }
    }
    return LinearY(keys, count - 1);
}

float EvaluateBezierCurve(const std::uint8_t* keys, std::uint32_t count, float t)
{
    if (count == 0)
        return 0;
    // The first segment that ends at or after t: the one holding t, the first one for a t before
    // every segment, the last one for a t after them all.
    std::uint32_t i = 0;
    while (i + 1 < count && t > LoadField<float>(keys + i * kBezierKeySize + 36))
        ++i;
    const std::uint8_t* key = keys + i * kBezierKeySize;
    const float s = 1 - t;
    return LoadField<float>(key + 4) * s * s * s + LoadField<float>(key + 16) * 3 * t * s * s +
           LoadField<float>(key + 28) * 3 * t * t * s + LoadField<float>(key + 40) * t * t * t;
}

float EvaluateScalar(const std::uint8_t* value, float time, float r)
{
    switch (TypeOf(value)) {
    case kScalarConstant:
        return LoadField<float>(value + 4);
    case kScalarRange:
        return Blend(LoadField<float>(value + 4), LoadField<float>(value + 8), r);
    case kScalarLinear:
    case kScalarBezier: {
        const CurveSet curves(value);
        return curves.At(0, curves.Parameter(time));
    }
    case kScalarLinearPair:
    case kScalarBezierPair: {
        const CurveSet curves(value);
        return curves.Pair(0, curves.Parameter(time), r);
    }
    default:
        return 0;
    }
}

Matrix<1, 3, float> EvaluateVector(const std::uint8_t* value, float time, float r)
{
    switch (TypeOf(value)) {
    case kVectorConstant:
    case kVectorConstantAlt:
        return {LoadField<float>(value + 4), LoadField<float>(value + 8), LoadField<float>(value + 12)};
    case kVectorRange: {
        float out[3];
        for (int i = 0; i < 3; ++i)
            out[i] = Blend(LoadField<float>(value + 4 + 4 * i), LoadField<float>(value + 16 + 4 * i), r);
        return {out[0], out[1], out[2]};
    }
    case kVectorLinear:
    case kVectorBezier: {
        const CurveSet curves(value);
        const float t = curves.Parameter(time);
        return {curves.At(0, t), curves.At(1, t), curves.At(2, t)};
    }
    case kVectorLinearPair:
    case kVectorBezierPair: {
        const CurveSet curves(value);
        const float t = curves.Parameter(time);
        return {curves.Pair(0, t, r), curves.Pair(2, t, r), curves.Pair(4, t, r)};
    }
    default:
        return {0, 0, 0};
    }
}

std::array<std::uint8_t, 4> EvaluateColour(const std::uint8_t* value, float time, float r)
{
    switch (TypeOf(value)) {
    case kColourConstant:
        return {value[6], value[5], value[4], value[7]};
    case kColourRange: {
        std::array<std::uint8_t, 4> out;
        for (int i = 0; i < 4; ++i) {
            const int low = value[4 + i], high = value[8 + i];
            out[i] = static_cast<std::uint8_t>(low + static_cast<int>(float(high - low) * r));
        }
        return out;
    }
    case kColourLinear:
    case kColourBezier: {
        const CurveSet curves(value);
        const float t = curves.Parameter(time);
        const float c[4] = {curves.At(0, t), curves.At(1, t), curves.At(2, t), curves.At(3, t)};
        return CurveColour(c);
    }
    case kColourLinearPair:
    case kColourBezierPair: {
        const CurveSet curves(value);
        const float t = curves.Parameter(time);
        const float c[4] = {curves.Pair(0, t, r), curves.Pair(2, t, r), curves.Pair(4, t, r), curves.Pair(6, t, r)};
        return CurveColour(c);
    }
    default:
        return {0, 0, 0, 0};
    }
}

float EvaluateScalarInterval(const std::uint8_t* value, float from, float to, float r)
{
    const bool holdsZero = from <= 0 && 0 <= to;
    switch (TypeOf(value)) {
    case kScalarConstant:
        return holdsZero ? LoadField<float>(value + 4) : 0;
    case kScalarRange:
        return holdsZero ? Blend(LoadField<float>(value + 4), LoadField<float>(value + 8), r) : 0;
    case kScalarLinear: {
        const CurveSet curves(value);
        return LinearInterval(curves.Keys(0), curves.Count(0), curves.Parameter(from), curves.Parameter(to));
    }
    case kScalarLinearPair: {
        const CurveSet curves(value);
        const float f = curves.Parameter(from), t = curves.Parameter(to);
        return Blend(LinearInterval(curves.Keys(0), curves.Count(0), f, t),
                     LinearInterval(curves.Keys(1), curves.Count(1), f, t), r);
    }
    default:
        return 0;
    }
}

}  // namespace Ostrel
