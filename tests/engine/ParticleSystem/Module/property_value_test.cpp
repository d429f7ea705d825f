// Typed property values: sizes and default layouts, copies, evaluation at a time and over an
// interval, and the run-time emitter an effect reference keeps beside its bytes.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <vector>

#include "ParticleSystem/EffectFile/EmitterDefinition.h"
#include "ParticleSystem/EffectFile/ParticleEffectFile.h"
#include "ParticleSystem/Module/PropertyValueEvaluate.h"
#include "ParticleSystem/Module/qpParticleEmitterModule.h"
#include "particle/ParticleBankWriter.h"
#include "particle/PropertyValue.h"

namespace {

using namespace Ostrel;
namespace kit = tools::particle;

// Serialises a value into the layout the evaluators read. A call such as Bytes(...).data() lasts
// only to the end of its full expression; a pointer used later needs the vector kept in a
// variable.
std::vector<std::uint8_t> Bytes(const kit::Value& value)
{
    tools::ByteWriter out;
    kit::WriteValues(out, {&value}, false);
    return out.Take();
}

// Builds the default value of a type. The size computed beforehand and the size reported by the
// initialiser must agree, which is checked on every call.
std::vector<std::uint8_t> Default(std::uint32_t type)
{
    std::vector<std::uint8_t> memory(PropertyValueTotalSize(nullptr, type));
    EXPECT_EQ(InitPropertyValue(memory.data(), type), memory.size());
    return memory;
}

using Colour = std::array<std::uint8_t, 4>;

TEST(PropertyValue, HeaderSizesOfAllFortyTypes)
{
    // These are the sizes of the headers alone, indexed by type, without the sub-values that
    // follow some of them.
    const std::uint32_t expected[40] = {4,  16, 16, 24, 8,  12, 12, 16, 12, 16, 16, 28, 16, 20, 32, 20, 32, 8, 12, 24,
                                        40, 24, 40, 8,  20, 12, 16, 8,  12, 8,  12, 32, 8,  8,  8,  8,  8,  8, 16, 16};
    for (std::uint32_t type = 0; type < 40; ++type)
        EXPECT_EQ(PropertyValueSize(nullptr, type), expected[type]) << "type " << type;
    // The first number past the last type is still answered, with 4 bytes, the same as type 0.
    EXPECT_EQ(PropertyValueSize(nullptr, 40), 4u);
}

TEST(PropertyValue, InitSizesCountDefaultSubValues)
{
    // Totals are the header plus the default sub-values. Type 3, for example, has a header of 24,
    // three sub-values of 8 and one of 16, together 64. Type 45 does not exist and counts as 4.
    const struct {
        std::uint32_t type, size;
    } cases[] = {{0, 4},   {1, 48},  {3, 24 + 3 * 8 + 16},
                 {4, 8},   {17, 8},  {23, 16},
                 {24, 52}, {25, 20}, {26, 24},
                 {27, 24}, {31, 32}, {38, 16},
                 {39, 40}, {45, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(PropertyValueTotalSize(nullptr, c.type), c.size) << "type " << c.type;
}

TEST(PropertyValue, AttractorDefaultLayout)
{
    const std::vector<std::uint8_t> value = Default(kAttractor);
    ASSERT_EQ(value.size(), 52u);
    // The sub-values follow the 20-byte header without gaps, in the order of their offset fields:
    // a vector of 16 bytes at 20, a scalar of 8 at 36 and another at 44, which ends at 52.
    EXPECT_EQ(SubValue(value.data(), 8), value.data() + 20);
    EXPECT_EQ(SubValue(value.data(), 12), value.data() + 36);
    EXPECT_EQ(SubValue(value.data(), 16), value.data() + 44);
    EXPECT_EQ(TypeOf(value.data() + 20), kVectorConstant);
    EXPECT_EQ(TypeOf(value.data() + 36), kScalarConstant);
    EXPECT_EQ(TypeOf(value.data() + 44), kScalarConstant);
}

TEST(PropertyValue, DefaultsOfPlainTypes)
{
    EXPECT_EQ(EvaluateColour(Default(kColourConstant).data(), 0, 0), (Colour{255, 255, 255, 255}));
    EXPECT_EQ(EvaluateColour(Default(kColourRange).data(), 0, 0.5f), (Colour{255, 255, 255, 255}));
    EXPECT_EQ(LoadField<float>(Default(kScalarBezierPair).data() + 4), 1.0f);
    EXPECT_EQ(LoadField<std::uint32_t>(Default(kBeamColourChannel).data() + 8), 3u);
    const std::vector<std::uint8_t> reference = Default(kEffectReference);
    // Index 0 would name the first entry, so a default reference holds -1.
    EXPECT_EQ(LoadField<std::int32_t>(reference.data() + kEffectReferenceIndex), -1);
    EXPECT_EQ(EvaluateScalar(Default(kScalarLinear).data(), 0.3f, 0), 0.0f);
}

TEST(PropertyValue, EvaluationTable)
{
    // The first argument is the period. A time of 1.0 wraps round to 0 and gives 0, so the last
    // key's 10 is not reached there; 1.5 wraps to 0.5 and gives 5.
    const auto linear = Bytes(kit::ScalarLinear(1, {{0, 0}, {1, 10}}));
    EXPECT_FLOAT_EQ(EvaluateScalar(linear.data(), 0.5f, 0), 5);
    EXPECT_FLOAT_EQ(EvaluateScalar(linear.data(), 1.0f, 0), 0);
    EXPECT_FLOAT_EQ(EvaluateScalar(linear.data(), 1.5f, 0), 5);
    EXPECT_FLOAT_EQ(EvaluateScalar(Bytes(kit::ScalarRange(2, 4)).data(), 0, 0.5f), 3);
    EXPECT_EQ(EvaluateColour(Bytes(kit::ColourConstant({10, 20, 30, 40})).data(), 0, 0), (Colour{30, 20, 10, 40}));
    const auto seven = Bytes(kit::ScalarConstant(7));
    // Over an interval a constant acts like a single key at time 0: -0.1 to 0.1 contains it and
    // gives 7, while 0.1 to 0.2 misses it and gives 0.
    EXPECT_EQ(EvaluateScalarInterval(seven.data(), -0.1f, 0.1f, 0), 7);
    EXPECT_EQ(EvaluateScalarInterval(seven.data(), 0.1f, 0.2f, 0), 0);
}

TEST(PropertyValue, LinearCurvesAtAndBetweenKeys)
{
    // Key times are fractions of the period, here 2. A time of 0.75 is 0.375 of it, halfway
    // between the keys at 0.25 and 0.5, and so gives 6. Were -1.0 wrapped to a positive time, it
    // would meet the middle key and give 8 instead of 4.
    const auto curve = Bytes(kit::ScalarLinear(2, {{0.25f, 4}, {0.5f, 8}, {0.75f, 0}}));
    const struct {
        float time, expected;
    } cases[] = {
        {0.0f, 4},   // before the first key: its y
        {0.5f, 4},   // at the first key
        {0.75f, 6},  // halfway between keys 0 and 1
        {1.0f, 8},   // at the middle key
        {1.25f, 4},  // between keys 1 and 2
        {1.5f, 0},   // at the last key
        {1.9f, 0},   // beyond the last key: its y
        {2.5f, 4},   // the period repeats
        {-1.0f, 4},  // a negative time keeps its sign in the remainder: before every key
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(EvaluateScalar(curve.data(), c.time, 0), c.expected) << "time " << c.time;
}

TEST(PropertyValue, LinearKeysAtOneTimeGiveTheFirst)
{
    // Two keys at 0.5 make a jump with a segment of no width. At exactly 0.5 the earlier key's 2
    // is returned, without dividing by that width; past it the curve is flat at 5.
    const auto step = Bytes(kit::ScalarLinear(1, {{0.5f, 2}, {0.5f, 5}, {1, 5}}));
    EXPECT_FLOAT_EQ(EvaluateScalar(step.data(), 0.5f, 0), 2);
    EXPECT_FLOAT_EQ(EvaluateScalar(step.data(), 0.75f, 0), 5);
}

TEST(PropertyValue, BezierCurvesUseTheTimeAsSegmentParameter)
{
    // Segment 0 over [0, 0.5] from 0 to 1, segment 1 over [0.5, 1] from 1 to 3. The parameter is
    // the curve time itself, not the time within the segment.
    const auto curve =
        Bytes(kit::ScalarBezier(1, {kit::Segment(0, 0, 0, 1, 0.5f, 1), kit::Segment(0.5f, 1, 1, 3, 1, 3)}));
    // The cubic in its textbook form, as an independent reference for the curve evaluation.
    auto bernstein = [](float p0, float p1, float p2, float p3, float t) {
        const float s = 1 - t;
        return p0 * s * s * s + p1 * 3 * t * s * s + p2 * 3 * t * t * s + p3 * t * t * t;
    };
    // At 0.5, where the segments meet, the first one is used with the parameter 0.5, giving 0.5.
    // That is neither its own end value 1 nor the 2 of the second segment.
    for (float t : {0.0f, 0.25f, 0.5f})
        EXPECT_FLOAT_EQ(EvaluateScalar(curve.data(), t, 0), bernstein(0, 0, 1, 1, t)) << t;
    // At 0.6 the parameter is 0.6. Measured within the segment from 0.5 to 1 it would be 0.2.
    for (float t : {0.6f, 0.9f})
        EXPECT_FLOAT_EQ(EvaluateScalar(curve.data(), t, 0), bernstein(1, 1, 3, 3, t)) << t;
    // Before the first segment: the first segment at t.
    const auto late = Bytes(kit::ScalarBezier(1, {kit::Segment(0.5f, 2, 2, 2, 1, 2)}));
    // With four equal control points the result is 2 for any parameter, so this shows only that
    // the segment is used at all before its start.
    EXPECT_FLOAT_EQ(EvaluateScalar(late.data(), 0.25f, 0), bernstein(2, 2, 2, 2, 0.25f));
    // Beyond every segment: the last one.
    const auto early = Bytes(kit::ScalarBezier(1, {kit::Segment(0, 4, 4, 4, 0.5f, 4)}));
    EXPECT_FLOAT_EQ(EvaluateScalar(early.data(), 0.75f, 0), bernstein(4, 4, 4, 4, 0.75f));
    // A curve without segments has nothing to fall back on and gives 0.
    EXPECT_EQ(EvaluateScalar(Bytes(kit::ScalarBezier(1, {})).data(), 0.5f, 0), 0);
}

TEST(PropertyValue, PairsBlendLowAndHigh)
{
    // At time 0.5 the low curve is at 5 and the high one at 20. The last argument blends between
    // them: 0.25 gives 5 + 0.25 * 15 = 8.75.
    const auto scalar = Bytes(kit::ScalarLinearPair(1, {{0, 0}, {1, 10}}, {{0, 10}, {1, 30}}));
    EXPECT_FLOAT_EQ(EvaluateScalar(scalar.data(), 0.5f, 0), 5);
    EXPECT_FLOAT_EQ(EvaluateScalar(scalar.data(), 0.5f, 1), 20);
    EXPECT_FLOAT_EQ(EvaluateScalar(scalar.data(), 0.5f, 0.25f), 8.75f);
    const auto vector = Bytes(kit::VectorRange({0, 10, -4}, {2, 20, 4}));
    const Matrix<1, 3, float> mid = EvaluateVector(vector.data(), 0, 0.5f);
    EXPECT_EQ(mid, (Matrix<1, 3, float>{1, 15, 0}));
    // Six curves, a low and a high one for each axis. x blends 1 and 3 to 2; y blends an empty
    // curve, which counts as 0, with 2 to 1; z has two empty curves and stays 0.
    const auto pairs =
        Bytes(kit::VectorLinearPair(1, {{{{0, 1}, {1, 1}}, {{0, 3}, {1, 3}}, {}, {{0, 2}, {1, 2}}, {}, {}}}));
    EXPECT_EQ(EvaluateVector(pairs.data(), 0.5f, 0.5f), (Matrix<1, 3, float>{2, 1, 0}));
}

TEST(PropertyValue, ColourByteOrdersPerType)
{
    // Each channel has its own constant level, so the place of a byte in the result tells which
    // curve it came from. The levels 0.2, 0.4 and 0.6 become 51, 102 and 153.
    const std::array<std::vector<tools::particle::LinearKey>, 4> flat = {
        {{{0, 0.2f}, {1, 0.2f}}, {{0, 0.4f}, {1, 0.4f}}, {{0, 0.6f}, {1, 0.6f}}, {{0, 1}, {1, 1}}}};
    std::array<std::vector<tools::particle::BezierKey>, 4> flatBezier;
    const float levels[4] = {0.2f, 0.4f, 0.6f, 1};
    for (int i = 0; i < 4; ++i)
        flatBezier[i] = {kit::Segment(0, levels[i], levels[i], levels[i], 1, levels[i])};
    const Colour curveOrder = {255, 51, 102, 153};  // (c4, c1, c2, c3)
    // A constant colour comes out with its first and third bytes exchanged, whereas a range keeps
    // the order it was given in.
    EXPECT_EQ(EvaluateColour(Bytes(kit::ColourConstant({1, 2, 3, 4})).data(), 0, 0), (Colour{3, 2, 1, 4}));
    EXPECT_EQ(EvaluateColour(Bytes(kit::ColourRange({1, 2, 3, 4}, {1, 2, 3, 4})).data(), 0, 0.7f),
              (Colour{1, 2, 3, 4}));
    // The middle of 200 and 255 is 227.5, and the fraction is dropped.
    EXPECT_EQ(EvaluateColour(Bytes(kit::ColourRange({0, 100, 200, 10}, {100, 0, 255, 10})).data(), 0, 0.5f),
              (Colour{50, 50, 227, 10}));
    EXPECT_EQ(EvaluateColour(Bytes(kit::ColourLinear(1, flat)).data(), 0.5f, 0), curveOrder);
    EXPECT_EQ(EvaluateColour(Bytes(kit::ColourBezier(1, flatBezier)).data(), 0, 0), curveOrder);
    std::array<std::vector<tools::particle::LinearKey>, 8> pairs;
    // Low and high are the same curve, so the blend of 0.3 used below cannot affect the result,
    // only the order of the channels can.
    for (int i = 0; i < 4; ++i)
        pairs[2 * i] = pairs[2 * i + 1] = flat[i];
    EXPECT_EQ(EvaluateColour(Bytes(kit::ColourLinearPair(1, pairs)).data(), 0.5f, 0.3f), curveOrder);
    // A value that is not a colour gives four zeros.
    EXPECT_EQ(EvaluateColour(Bytes(kit::ScalarConstant(1)).data(), 0, 0), (Colour{0, 0, 0, 0}));
}

TEST(PropertyValue, CurveColoursClampToTheByteRange)
{
    const std::array<std::vector<tools::particle::LinearKey>, 4> wild = {
        {{{0, -2}, {1, -2}}, {{0, 1.5f}, {1, 1.5f}}, {{0, 0.5f}, {1, 0.5f}}, {{0, 9}, {1, 9}}}};
    // Channel 1 at -2 becomes 0, channels 2 and 4 above 1 become 255, and 0.5 becomes 127 from
    // 127.5. Channel 4 comes first in the result.
    EXPECT_EQ(EvaluateColour(Bytes(kit::ColourLinear(1, wild)).data(), 0.5f, 0), (Colour{255, 0, 255, 127}));
}

// The bank's reader does not look at the keys' values: in a damaged bank a colour key that is not
// a number gives 0 and an infinite one the end of the byte range it points to.
TEST(PropertyValue, CurveColourKeysThatAreNotFiniteGiveZeroOrTheEndsOfTheRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    kit::BeamEmitter beam;
    // Channels 1 to 4 hold NaN, infinity, minus infinity and 0.5. In the order of the curve types,
    // with channel 4 first, that gives 127, 0, 255, 0.
    beam.modules = {kit::BeamColour(0, kit::ColourLinear(1, {{{{0, nan}}, {{0, inf}}, {{0, -inf}}, {{0, 0.5f}}}}))};
    kit::ParticleBank model;
    model.effects = {{"beam", -1, beam}};
    const std::vector<std::uint8_t> bytes = kit::WriteParticleBank(model);
    // The value goes through a whole written bank, which shows that the reader accepts such keys
    // and that only the evaluation deals with them.
    const ParticleEffectFile bank = ParticleEffectFile::Open(bytes.data(), bytes.size(), "damaged.pfb");
    const std::vector<const std::uint8_t*> records = ParticleBank::PropertyRecords(bank.EffectEmitterDefinition(0));
    ASSERT_EQ(records.size(), 1u);
    // Each channel has a single key, so the result must be the same at every time, including one
    // past the period.
    for (float time : {0.0f, 0.45f, 1.7f})
        EXPECT_EQ(EvaluateColour(SubValue(records[0], 8), time, 0.5f), (Colour{127, 0, 255, 0})) << time;
}

TEST(PropertyValue, IntervalsOfCurvesTakeTheFirstKeyInside)
{
    // An interval returns the y of the first key inside it, without interpolation, or 0 if it
    // holds none. From 0.1 to 0.7 both keys lie inside, and the earlier one gives 3.
    const auto curve = Bytes(kit::ScalarLinear(1, {{0.2f, 3}, {0.6f, 5}}));
    const struct {
        float from, to, expected;
    } cases[] = {
        {0.1f, 0.3f, 3}, {0.3f, 0.7f, 5}, {0.1f, 0.7f, 3},
        {0.3f, 0.5f, 0}, {0.9f, 1.3f, 3},  // wrapped: the mapped end (0.3) reaches the first key
        {0.9f, 1.1f, 0},                   // wrapped before the first key
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(EvaluateScalarInterval(curve.data(), c.from, c.to, 0), c.expected) << c.from << ".." << c.to;
    const auto range = Bytes(kit::ScalarRange(2, 6));
    // Like a constant, a range has its one key at time 0. An interval starting there includes it
    // and gives the middle of 2 and 6; one starting at 0.05 gives 0.
    EXPECT_FLOAT_EQ(EvaluateScalarInterval(range.data(), 0, 0.1f, 0.5f), 4);
    EXPECT_FLOAT_EQ(EvaluateScalarInterval(range.data(), 0.05f, 0.1f, 0.5f), 0);
    // Bezier curves take no part in interval evaluation: the result is 0 although this curve is 1
    // throughout.
    EXPECT_EQ(EvaluateScalarInterval(Bytes(kit::ScalarBezier(1, {kit::Segment(0, 1, 1, 1, 1, 1)})).data(), 0, 1, 0), 0);
}

TEST(PropertyValue, CopyFlattenAndTemplates)
{
    const auto attractor = Bytes(kit::Attractor(2, kit::VectorLinear(1, {{{{0, 1}, {1, 2}}, {}, {}}}),
                                                kit::ScalarConstant(5), kit::ScalarRange(1, 3)));
    const std::uint32_t total = PropertyValueTotalSize(attractor.data(), kAttractor);
    // The header of 20, the vector curve's header of 20 with two keys of 8 bytes, a constant of 8
    // and a range of 12 make 76 bytes.
    EXPECT_EQ(total, 20u + 20 + 16 + 8 + 12);

    std::vector<std::uint8_t> copy(total);
    // The result tells whether a default was made instead of a copy: false here, true for the
    // mismatched template further down.
    EXPECT_FALSE(CopyPropertyValue(attractor.data(), nullptr, copy.data(), false));
    EXPECT_EQ(EvaluateVector(SubValue(copy.data(), 8), 0.5f, 0), (Matrix<1, 3, float>{1.5f, 0, 0}));
    EXPECT_EQ(EvaluateScalar(SubValue(copy.data(), 16), 0, 0.5f), 2);

    // Against a default attractor the curve sub-value differs in type and counts at its default size.
    const std::vector<std::uint8_t> pattern = Default(kAttractor);
    // The 16 bytes of keys drop out, so the size is 60 instead of 76.
    EXPECT_EQ(PropertyValueTotalSize(attractor.data(), kAttractor, pattern.data()), 20u + 20 + 8 + 12);
    // Converting a value of another type than its template gives the default of its own type.
    std::vector<std::uint8_t> converted(PropertyValueTotalSize(nullptr, kAttractor));
    const auto scalar = Bytes(kit::ScalarConstant(1));
    EXPECT_TRUE(CopyPropertyValue(attractor.data(), scalar.data(), converted.data(), true));
    EXPECT_EQ(converted, pattern);

    // Flattening puts the header at one cursor and the sub-values at the other.
    std::vector<std::uint8_t> flat(total + 8);
    std::uint8_t* write = flat.data();
    std::uint8_t* end = flat.data() + 28;
    FlattenPropertyValue(attractor.data(), write, end);
    // Each cursor moves by what was written through it: the header's 20 bytes here, the other 56
    // at the end cursor.
    EXPECT_EQ(write, flat.data() + 20);
    EXPECT_EQ(end, flat.data() + 28 + total - 20);
    EXPECT_EQ(SubValue(flat.data(), 8), flat.data() + 28);
    EXPECT_EQ(EvaluateScalar(SubValue(flat.data(), 12), 0, 0), 5);
}

TEST(PropertyValue, ReadingDefinitionsKeepsBankBytesAndCopiesEffectReferences)
{
    tools::ByteWriter out;
    const kit::Value reference = kit::EffectReference(1, 0, 3, 0), width = kit::BeamWidth(kit::ScalarConstant(2));
    kit::WriteValues(out, {&width, &reference}, true);
    const std::vector<std::uint8_t> bank = out.Take();

    const std::uint8_t* read = bank.data();
    bool madeDefault = false;
    const PropertyValue first = ReadPropertyValue(read, false, madeDefault);
    EXPECT_EQ(first.Bytes(), bank.data());
    // Reading moves past the 8-byte header only. The width's sub-value does not lie between the
    // two headers, so the next value starts right here.
    EXPECT_EQ(read, bank.data() + 8);
    PropertyValue second = ReadPropertyValue(read, false, madeDefault);
    EXPECT_FALSE(madeDefault);
    // An ordinary value points into the bank, but an effect reference gets its own bytes.
    EXPECT_NE(second.Bytes(), bank.data() + 8);
    EXPECT_TRUE(second.IsEffectReference());
    EXPECT_EQ(LoadField<std::int32_t>(second.Bytes() + kEffectReferenceIndex), 3);

    // The emitter lives beside the copy and goes with it; the bank's bytes stay as loaded.
    static int destroyed;
    // The counter is static so that the lambda can reach it without a capture and still convert to
    // a plain function pointer. It is reset because a static keeps its count if the test is run
    // again in the same process.
    destroyed = 0;
    // The pointer is only a distinct address. It is compared and handed to the deleter, never
    // followed, so no real emitter is needed.
    auto* emitter = reinterpret_cast<qpParticleEmitterBase*>(&destroyed);
    second.SetEffectReferenceEmitter(emitter, [](qpParticleEmitterBase*) { ++destroyed; });
    EXPECT_EQ(second.EffectReferenceEmitter(), emitter);
    // Moving hands the emitter over without destroying it. Assigning an empty value over the new
    // owner then destroys it exactly once.
    PropertyValue moved = std::move(second);
    EXPECT_EQ(destroyed, 0);
    moved = PropertyValue();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(LoadField<std::int32_t>(bank.data() + 8 + kEffectReferenceIndex), 3);

    // Back to the first header, so that the same width is read again, this time asking for a
    // default. Its sub-value is then 0 and not the bank's 2.
    read = bank.data();
    const PropertyValue made = ReadPropertyValue(read, true, madeDefault);
    EXPECT_TRUE(madeDefault);
    EXPECT_EQ(EvaluateScalar(SubValue(made.Bytes(), 4), 0, 0), 0);
}

}  // namespace
