/*
 * Builds typed property values, writes them to a byte stream and evaluates them at a given time.
 * The factory functions fill a Value to suit its type code: bare words go through Plain, keyed
 * curves through LinearCurves or BezierCurves, and nested values through Composite. WriteValues
 * lays the top-level records down first, while WriteHeader queues their sub-values to be placed
 * and linked afterwards. kHeaderSizes, SubFields and the two curve-type tests hold the layout that
 * building, sizing and writing rely on, so they must change together. The evaluators wrap time
 * into the period through Parameter and blend low with high by r.
 */
#include "particle/PropertyValue.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <deque>
#include <utility>

namespace tools::particle {
namespace {

// Bytes per header, indexed by type code and counting the type word itself. Curve types include
// the period and one key count per curve, but no keys: type 13 has 4 + 4 + 3 * 4 = 20.
constexpr std::uint32_t kHeaderSizes[40] = {4,  16, 16, 24, 8,  12, 12, 16, 12, 16, 16, 28, 16, 20,
                                            32, 20, 32, 8,  12, 24, 40, 24, 40, 8,  20, 12, 16, 8,
                                            12, 8,  12, 32, 8,  8,  8,  8,  8,  8,  16, 16};

// Where the sub-value offset fields of a composite type sit.
std::vector<std::uint32_t> SubFields(std::uint32_t type)
{
    // Offsets are in bytes from the start of the record, so the first word after the type code is
    // at 4. Their order is the order in which the factories must pass the sub-values.
    switch (type) {
    case 1:
    case 2:
        return {8, 12};
    case 3:
        return {8, 12, 16, 20};
    case 24:
        return {8, 12, 16};
    case 25:
    case 28:
    case 30:
        return {8};
    case 26:
        return {12};
    case 39:
        return {4, 8, 12};
    case 23:
    case 27:
    case 29:
    case 32:
    case 33:
    case 34:
    case 35:
    case 36:
    case 37:
        return {4};
    default:
        return {};
    }
}

// Decides which of the two key lists of a Curve is counted when writing and read when evaluating.
bool IsLinearCurveType(std::uint32_t type)
{
    return type == 6 || type == 7 || type == 13 || type == 14 || type == 19 || type == 20;
}
bool IsBezierCurveType(std::uint32_t type)
{
    return type == 8 || type == 9 || type == 15 || type == 16 || type == 21 || type == 22;
}

std::uint32_t Bits(float value)
{
    return std::bit_cast<std::uint32_t>(value);
}
float Float(std::uint32_t bits)
{
    return std::bit_cast<float>(bits);
}
std::uint32_t Packed(Colour c)
{
    // Byte 0 lands in the lowest bits. The cast keeps the top byte out of the sign bit of an int,
    // to which the other operands are promoted.
    return c[0] | c[1] << 8 | c[2] << 16 | std::uint32_t(c[3]) << 24;
}
std::uint8_t Byte(std::uint32_t word, int i)
{
    return static_cast<std::uint8_t>(word >> (8 * i));
}

// A composite: the plain words fill the header's non-offset fields in order.
Value Composite(std::uint32_t type, std::vector<std::uint32_t> plain, std::vector<Value> subs)
{
    // The type must be below 40, as it indexes the size table unchecked.
    Value value;
    value.type = type;
    value.words.assign(kHeaderSizes[type] / 4 - 1, 0);
    const std::vector<std::uint32_t> fields = SubFields(type);
    std::size_t next = 0;
    // Word i sits at byte 4 + 4 * i. For type 26 the offset field is at 12, which is word 2, so
    // the two plain words take words 0 and 1. Offset words stay 0 until the value is written;
    // surplus plain words are dropped and missing ones stay 0.
    for (std::uint32_t word = 0; word < value.words.size(); ++word)
        if (std::find(fields.begin(), fields.end(), 4 + 4 * word) == fields.end() && next < plain.size())
            value.words[word] = plain[next++];
    value.subs = std::move(subs);
    return value;
}

Value Plain(std::uint32_t type, std::vector<std::uint32_t> words)
{
    Value value;
    value.type = type;
    value.words = std::move(words);
    return value;
}

template <std::size_t N>
Value LinearCurves(std::uint32_t type, float period, std::array<std::vector<LinearKey>, N> keys)
{
    // Only the period is kept as a word; the key counts are taken from the curves at writing time,
    // so they can't disagree with the keys.
    Value value = Plain(type, {Bits(period)});
    for (auto& curve : keys)
        value.curves.push_back({std::move(curve), {}});
    return value;
}
template <std::size_t N>
Value BezierCurves(std::uint32_t type, float period, std::array<std::vector<BezierKey>, N> keys)
{
    Value value = Plain(type, {Bits(period)});
    for (auto& curve : keys)
        value.curves.push_back({{}, std::move(curve)});
    return value;
}

void WriteHeader(ByteWriter& out, const Value& value, std::deque<std::pair<std::size_t, const Value*>>& pending)
{
    // Offset fields are found from here, since the record may begin anywhere in the stream.
    const std::size_t start = out.Size();
    out.U32(value.type);
    if (IsLinearCurveType(value.type) || IsBezierCurveType(value.type)) {
        out.U32(value.words.at(0));
        // The counts of all curves come before the first key, hence two passes over the curves.
        for (const Curve& curve : value.curves)
            out.U32(std::uint32_t(IsLinearCurveType(value.type) ? curve.linear.size() : curve.bezier.size()));
        // Both key lists are written, though only one was counted above. A curve must therefore
        // fill just the list that fits its type, as the factories do.
        for (const Curve& curve : value.curves) {
            for (const LinearKey& key : curve.linear) {
                out.F32(key.x);
                out.F32(key.y);
            }
            for (const BezierKey& key : curve.bezier)
                for (const auto& point : key.p)
                    for (float f : point)
                        out.F32(f);
        }
        return;
    }
    // Offset fields go out as 0 here and are patched once the sub-value has a position.
    for (std::uint32_t word : value.words)
        out.U32(word);
    // A field without a matching sub-value keeps its 0. The queue holds pointers into value.subs,
    // so the caller's values must stay alive and unmoved until the queue is drained.
    const std::vector<std::uint32_t> fields = SubFields(value.type);
    for (std::size_t i = 0; i < fields.size() && i < value.subs.size(); ++i)
        pending.emplace_back(start + fields[i], &value.subs[i]);
}

float Parameter(const Value& value, float time)
{
    // For a positive period and a time from 0 up, the result lies in [0, 1): time 2.5 with period
    // 2 gives 0.5 / 2 = 0.25, and time 2 wraps to 0.
    const float period = Float(value.words.at(0));
    return std::fmod(time, period) / period;
}

float Linear(const std::vector<LinearKey>& keys, float t)
{
    // Keys must be sorted by x. Values outside the keyed range hold the nearest end key, and an
    // empty curve gives 0.
    if (keys.empty())
        return 0;
    if (t <= keys.front().x)
        return keys.front().y;
    // Two keys may share an x to make a step: at that x the earlier key wins, and past it the
    // search moves on, so the zero-width interval is never divided by.
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].x)
            return keys[i - 1].y + (t - keys[i - 1].x) / (keys[i].x - keys[i - 1].x) * (keys[i].y - keys[i - 1].y);
    return keys.back().y;
}

float Bezier(const std::vector<BezierKey>& keys, float t)
{
    if (keys.empty())
        return 0;
    // The end time of each segment chooses the one to use. With ends at 0.5 and 1, t = 0.5 still
    // takes the first and 0.6 the second; a t past the last end stays on the last segment.
    std::size_t i = 0;
    while (i + 1 < keys.size() && t > keys[i].p[3][0])
        ++i;
    const BezierKey& k = keys[i];
    const float s = 1 - t;
    return k.p[0][1] * s * s * s + k.p[1][1] * 3 * t * s * s + k.p[2][1] * 3 * t * t * s + k.p[3][1] * t * t * t;
}

float CurveAt(const Value& value, std::size_t curve, float t)
{
    // A missing curve throws std::out_of_range through at().
    return IsLinearCurveType(value.type) ? Linear(value.curves.at(curve).linear, t)
                                         : Bezier(value.curves.at(curve).bezier, t);
}

float Mix(float low, float high, float r)
{
    // r = 0 gives low and r = 1 gives high; r is not clamped, so values outside that range
    // extrapolate.
    return low + (high - low) * r;
}

std::uint8_t ColourByte(float c)
{
    // Clamping comes first because converting a float outside the byte range is undefined. The
    // fraction is cut, not rounded: 0.5 gives 127.
    return static_cast<std::uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f);
}

float FirstKeyInside(const std::vector<LinearKey>& keys, float from, float to)
{
    if (keys.empty())
        return 0;
    // The interval has wrapped past the end of the period. From 0.9 to 0.1 with a first key at 0
    // returns that key's value; if `to` has not reached the first key, the loop below matches
    // nothing and the result is 0.
    if (to < from && to >= keys.front().x)
        return keys.front().y;
    // Both ends count as inside, and the earliest key in list order wins when several fit.
    for (const LinearKey& key : keys)
        if (key.x >= from && key.x <= to)
            return key.y;
    return 0;
}

}  // namespace

BezierKey Segment(float x0, float y0, float y1_3, float y2_3, float x1, float y1)
{
    // Even spacing of the control points makes time run linearly with the cubic's parameter. From
    // 0 to 0.6 the inner points sit at 0.2 and 0.4.
    const float dx = x1 - x0;
    return {{{x0, y0, 0}, {x0 + dx / 3, y1_3, 0}, {x0 + 2 * dx / 3, y2_3, 0}, {x1, y1, 0}}};
}

Value ScalarConstant(float value)
{
    return Plain(4, {Bits(value)});
}
Value ScalarRange(float low, float high)
{
    return Plain(5, {Bits(low), Bits(high)});
}
Value ScalarLinear(float period, std::vector<LinearKey> keys)
{
    // The curve count is spelled out because it can't be deduced from a braced list, unlike the
    // std::array arguments further down.
    return LinearCurves<1>(6, period, {std::move(keys)});
}
Value ScalarLinearPair(float period, std::vector<LinearKey> low, std::vector<LinearKey> high)
{
    return LinearCurves<2>(7, period, {std::move(low), std::move(high)});
}
Value ScalarBezier(float period, std::vector<BezierKey> keys)
{
    return BezierCurves<1>(8, period, {std::move(keys)});
}
Value ScalarBezierPair(float period, std::vector<BezierKey> low, std::vector<BezierKey> high)
{
    return BezierCurves<2>(9, period, {std::move(low), std::move(high)});
}
Value VectorConstant(Vec3 v, bool alternative)
{
    // Both codes share one layout and evaluate alike; only the stored type differs.
    return Plain(alternative ? 12 : 10, {Bits(v[0]), Bits(v[1]), Bits(v[2])});
}
Value VectorRange(Vec3 low, Vec3 high)
{
    return Plain(11, {Bits(low[0]), Bits(low[1]), Bits(low[2]), Bits(high[0]), Bits(high[1]), Bits(high[2])});
}
Value VectorLinear(float period, std::array<std::vector<LinearKey>, 3> xyz)
{
    return LinearCurves(13, period, std::move(xyz));
}
Value VectorLinearPair(float period, std::array<std::vector<LinearKey>, 6> curves)
{
    // Low and high alternate per axis, since EvaluateVector reads curves 2 * i and 2 * i + 1 for
    // axis i.
    return LinearCurves(14, period, std::move(curves));
}
Value VectorBezier(float period, std::array<std::vector<BezierKey>, 3> xyz)
{
    return BezierCurves(15, period, std::move(xyz));
}
Value VectorBezierPair(float period, std::array<std::vector<BezierKey>, 6> curves)
{
    return BezierCurves(16, period, std::move(curves));
}
Value ColourConstant(Colour bytes)
{
    return Plain(17, {Packed(bytes)});
}
Value ColourRange(Colour low, Colour high)
{
    return Plain(18, {Packed(low), Packed(high)});
}
Value ColourLinear(float period, std::array<std::vector<LinearKey>, 4> curves)
{
    return LinearCurves(19, period, std::move(curves));
}
Value ColourLinearPair(float period, std::array<std::vector<LinearKey>, 8> curves)
{
    return LinearCurves(20, period, std::move(curves));
}
Value ColourBezier(float period, std::array<std::vector<BezierKey>, 4> curves)
{
    return BezierCurves(21, period, std::move(curves));
}
Value ColourBezierPair(float period, std::array<std::vector<BezierKey>, 8> curves)
{
    return BezierCurves(22, period, std::move(curves));
}
Value Box(bool surface, Value halfExtents, Value thickness)
{
    // The flag is stored as a whole word, 0 or 1, ahead of the two offset fields.
    return Composite(1, {surface}, {std::move(halfExtents), std::move(thickness)});
}
Value Ellipsoid(bool surface, Value radii, Value thickness)
{
    return Composite(2, {surface}, {std::move(radii), std::move(thickness)});
}
Value Cylinder(bool surface, Value radiusX, Value radiusZ, Value height, Value thickness)
{
    return Composite(3, {surface}, {std::move(radiusX), std::move(radiusZ), std::move(height), std::move(thickness)});
}
Value EmissionBurst(Value amount)
{
    return Composite(23, {}, {std::move(amount)});
}
Value Attractor(std::uint32_t falloff, Value position, Value strength, Value radius)
{
    return Composite(24, {falloff}, {std::move(position), std::move(strength), std::move(radius)});
}
Value BeamColour(std::uint32_t mode, Value colour)
{
    return Composite(25, {mode}, {std::move(colour)});
}
Value BeamColourChannel(std::uint32_t mode, std::uint32_t channel, Value amount)
{
    return Composite(26, {mode, channel}, {std::move(amount)});
}
Value VelocityOffset(Value offset)
{
    return Composite(27, {}, {std::move(offset)});
}
Value VelocityOffsetAxis(std::uint32_t axis, Value offset)
{
    return Composite(28, {axis}, {std::move(offset)});
}
Value Acceleration(Value acceleration)
{
    return Composite(29, {}, {std::move(acceleration)});
}
Value AccelerationAxis(std::uint32_t axis, Value acceleration)
{
    return Composite(30, {axis}, {std::move(acceleration)});
}
Value EffectReference(std::uint32_t startMode, std::uint32_t attachPoint, int effect, std::uint32_t alignMode)
{
    // The effect is stored as an index, not as a sub-value, so nothing is queued for it. A
    // negative index wraps: -1 becomes 0xFFFFFFFF.
    return Plain(31, {startMode, attachPoint, 0, std::uint32_t(effect), 0, 0, alignMode});
}
Value BeamOrigin(Value offset)
{
    return Composite(32, {}, {std::move(offset)});
}
Value BeamStart(Value point)
{
    return Composite(33, {}, {std::move(point)});
}
Value BeamEnd(Value point)
{
    return Composite(34, {}, {std::move(point)});
}
Value BeamRoll(Value angle)
{
    return Composite(35, {}, {std::move(angle)});
}
Value BeamLength(Value fraction)
{
    return Composite(36, {}, {std::move(fraction)});
}
Value BeamWidth(Value width)
{
    return Composite(37, {}, {std::move(width)});
}
Value BeamPhase(std::uint32_t phase, float duration, float blendTime)
{
    return Plain(38, {phase, Bits(duration), Bits(blendTime)});
}
Value Lightning(Value interval, Value sideways, Value depth)
{
    return Composite(39, {}, {std::move(interval), std::move(sideways), std::move(depth)});
}
Value None()
{
    // Writes as a single zero word, the same bytes WriteValues puts down as terminator.
    return {};
}

std::uint32_t HeaderSize(const Value& value)
{
    // Sub-values are not counted. A linear key takes two floats and a Bezier key twelve, so type
    // 13 with two keys on each of its curves needs 20 + 6 * 8 = 68 bytes.
    std::uint32_t size = value.type < 40 ? kHeaderSizes[value.type] : 4;
    for (const Curve& curve : value.curves)
        size += std::uint32_t(curve.linear.size() * 8 + curve.bezier.size() * 48);
    return size;
}

void WriteValues(ByteWriter& out, const std::vector<const Value*>& records, bool terminate)
{
    std::deque<std::pair<std::size_t, const Value*>> pending;
    for (const Value* record : records)
        WriteHeader(out, *record, pending);
    if (terminate)
        out.U32(0);
    // Breadth first: a sub-value's own sub-values join the back of the queue. A terminated box
    // with two constant scalars takes bytes 0 to 15, the terminator 16 to 19, and the scalars
    // start at 20 and 28, so the fields at 8 and 12 receive 12 and 16.
    while (!pending.empty()) {
        // Copied, not referenced, because the pop destroys the queue entry.
        const auto [field, sub] = pending.front();
        pending.pop_front();
        out.Patch32(field, static_cast<std::uint32_t>(out.Size() - field));
        WriteHeader(out, *sub, pending);
    }
}

float EvaluateScalar(const Value& value, float time, float r)
{
    // Types that are not scalars, None included, give 0.
    switch (value.type) {
    case 4:
        return Float(value.words[0]);
    case 5:
        return Mix(Float(value.words[0]), Float(value.words[1]), r);
    case 6:
    case 8:
        return CurveAt(value, 0, Parameter(value, time));
    case 7:
    case 9: {
        const float t = Parameter(value, time);
        return Mix(CurveAt(value, 0, t), CurveAt(value, 1, t), r);
    }
    default:
        return 0;
    }
}

Vec3 EvaluateVector(const Value& value, float time, float r)
{
    Vec3 out = {0, 0, 0};
    switch (value.type) {
    case 10:
    case 12:
        for (int i = 0; i < 3; ++i)
            out[i] = Float(value.words[i]);
        break;
    case 11:
        // One r serves all axes, so the result lies on the straight line from low to high rather
        // than anywhere in the box.
        for (int i = 0; i < 3; ++i)
            out[i] = Mix(Float(value.words[i]), Float(value.words[3 + i]), r);
        break;
    case 13:
    case 15:
        for (int i = 0; i < 3; ++i)
            out[i] = CurveAt(value, i, Parameter(value, time));
        break;
    case 14:
    case 16:
        for (int i = 0; i < 3; ++i) {
            const float t = Parameter(value, time);
            out[i] = Mix(CurveAt(value, 2 * i, t), CurveAt(value, 2 * i + 1, t), r);
        }
        break;
    default:
        break;
    }
    return out;
}

Colour EvaluateColour(const Value& value, float time, float r)
{
    float c[4];
    switch (value.type) {
    case 17: {
        const std::uint32_t w = value.words[0];
        // The first and third stored bytes change places: {10, 20, 30, 40} comes back as {30, 20,
        // 10, 40}.
        return {Byte(w, 2), Byte(w, 1), Byte(w, 0), Byte(w, 3)};
    }
    case 18: {
        Colour out;
        for (int i = 0; i < 4; ++i) {
            const int low = Byte(value.words[0], i), high = Byte(value.words[1], i);
            // Channels keep their stored order here. The scaled difference is cut towards zero: 10
            // to 15 at r = 0.5 adds 2 and gives 12.
            out[i] = static_cast<std::uint8_t>(low + static_cast<int>(float(high - low) * r));
        }
        return out;
    }
    case 19:
    case 21:
        for (int i = 0; i < 4; ++i)
            c[i] = CurveAt(value, i, Parameter(value, time));
        break;
    case 20:
    case 22:
        for (int i = 0; i < 4; ++i) {
            const float t = Parameter(value, time);
            c[i] = Mix(CurveAt(value, 2 * i, t), CurveAt(value, 2 * i + 1, t), r);
        }
        break;
    default:
        return {0, 0, 0, 0};
    }
    // The fourth curve supplies the first byte and the other three follow in order.
    return {ColourByte(c[3]), ColourByte(c[0]), ColourByte(c[1]), ColourByte(c[2])};
}

float EvaluateScalarInterval(const Value& value, float from, float to, float r)
{
    // Tested on the unwrapped times, so a constant or range counts only in the interval that holds
    // time 0 and does not repeat each period.
    const bool holdsZero = from <= 0 && 0 <= to;
    switch (value.type) {
    case 4:
    case 5:
        return holdsZero ? EvaluateScalar(value, 0, r) : 0;
    case 6:
        return FirstKeyInside(value.curves[0].linear, Parameter(value, from), Parameter(value, to));
    case 7: {
        const float f = Parameter(value, from), t = Parameter(value, to);
        // Each curve looks for its own key, and one without a key in the interval enters the blend
        // as 0.
        return Mix(FirstKeyInside(value.curves[0].linear, f, t), FirstKeyInside(value.curves[1].linear, f, t), r);
    }
    default:
        return 0;
    }
}

}  // namespace tools::particle
