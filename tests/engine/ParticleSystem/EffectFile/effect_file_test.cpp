// Particle banks read in place: a kit-made bank opens and reads back what the kit wrote, every
// value evaluates as the kit's own evaluation says, the bytes are never changed, and bad content
// is refused at open with an error naming the bank and the fault.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ParticleSystem/EffectFile/EmitterDefinition.h"
#include "ParticleSystem/EffectFile/ParticleEffectFile.h"
#include "ParticleSystem/Module/PropertyValueEvaluate.h"
#include "Win/Os/Exception.h"
#include "particle/DemoBank.h"

namespace {

using namespace Ostrel;
namespace kit = tools::particle;

// The result reads from the vector's own memory, so the vector must outlive it and must not be
// resized while it is in use.
ParticleEffectFile Open(const std::vector<std::uint8_t>& bytes, const char* name = "test.pfb")
{
    return ParticleEffectFile::Open(bytes.data(), bytes.size(), name);
}

// Compares one value in the bank with the kit's model of it, then calls itself for each sub-value,
// extending the label so that a failure names the path. An ASSERT leaves only the current call;
// the callers carry on.
void ExpectSameValue(const kit::Value& expected, const std::uint8_t* value, const std::string& where)
{
    ASSERT_EQ(TypeOf(value), expected.type) << where;
    // Times below 0 and above 1 are included to check what curves do outside the unit range. The
    // floats are compared exactly, so both evaluators must do the same arithmetic, not merely come
    // close.
    for (float time : {0.0f, 0.1f, 0.37f, 0.5f, 0.8f, 0.999f, 1.3f, 2.6f, -0.4f}) {
        for (float r : {0.0f, 0.3f, 1.0f}) {
            const std::string at = where + " at " + std::to_string(time) + ", r " + std::to_string(r);
            EXPECT_EQ(EvaluateScalar(value, time, r), kit::EvaluateScalar(expected, time, r)) << at;
            const Matrix<1, 3, float> v = EvaluateVector(value, time, r);
            EXPECT_EQ((kit::Vec3{v.x, v.y, v.z}), kit::EvaluateVector(expected, time, r)) << at;
            EXPECT_EQ(EvaluateColour(value, time, r), kit::EvaluateColour(expected, time, r)) << at;
            // The interval is the 0.2 before the sample time. At time 0.1 it starts at -0.1, so it
            // also covers spans that cross zero.
            EXPECT_EQ(EvaluateScalarInterval(value, time - 0.2f, time, r),
                      kit::EvaluateScalarInterval(expected, time - 0.2f, time, r))
                << at;
        }
    }
    const PropertyLayout& layout = LayoutOf(expected.type);
    // The counts must agree before the loop, which indexes the layout and the kit's list with the
    // same number.
    ASSERT_EQ(std::size_t(layout.subValueCount), expected.subs.size()) << where;
    for (std::size_t i = 0; i < expected.subs.size(); ++i)
        ExpectSameValue(expected.subs[i], SubValue(value, layout.subValues[i].field),
                        where + ", sub-value " + std::to_string(i));
}

// The kit's property records of an emitter, in the order the engine lists them.
std::vector<const kit::Value*> KitRecords(const kit::Emitter& emitter)
{
    // The pointers lead into the emitter passed in, so that emitter must stay alive and unchanged
    // while they are used. Kinds other than region and beam give an empty list.
    std::vector<const kit::Value*> records;
    // For a region the fixed properties come first and its modules follow. The comparison pairs
    // records by position, so swapping the two loops would match the wrong values.
    if (const auto* region = std::get_if<kit::RegionEmitter>(&emitter)) {
        for (const kit::Value& value : region->properties)
            records.push_back(&value);
        for (const kit::Value& value : region->modules)
            records.push_back(&value);
    } else if (const auto* beam = std::get_if<kit::BeamEmitter>(&emitter)) {
        for (const kit::Value& value : beam->modules)
            records.push_back(&value);
    }
    return records;
}

TEST(ParticleBank, DemoBankReadsBackWhatTheKitWrote)
{
    const kit::ParticleBank model = kit::DemoParticleBank();
    const std::vector<std::uint8_t> bytes = kit::WriteParticleBank(model);
    const ParticleEffectFile bank = Open(bytes);

    ASSERT_EQ(bank.ParticleDefinitionCount(), int(model.particles.size()));
    for (int i = 0; i < bank.ParticleDefinitionCount(); ++i) {
        EXPECT_STREQ(bank.ParticleDefinitionName(i), model.particles[i].name.c_str());
        EXPECT_EQ(bank.ParticleRendererIndex(i), model.particles[i].renderer);
        const ParticleHeaderFields header = ReadParticleHeader(bank.ParticleHeader(i));
        EXPECT_EQ(header.capacity, model.particles[i].header.capacity);
        EXPECT_EQ(header.gravityFlag, model.particles[i].header.gravityFlag);
        EXPECT_EQ(header.acceleration.y, model.particles[i].header.acceleration[1]);
        EXPECT_EQ(LoadField<float>(bank.PropertyBlock(i) + 8), model.particles[i].block.factorAMax);
    }
    ASSERT_EQ(bank.RendererDefinitionCount(), 2);
    EXPECT_STREQ(bank.RendererName(0), "sparks");
    EXPECT_EQ(LoadField<std::uint32_t>(bank.RendererPayload(0)), 1u);
    EXPECT_STREQ(reinterpret_cast<const char*>(bank.RendererPayload(0) + ParticleBank::kFirstTexturePath),
                 "fx/spark.tex");

    ASSERT_EQ(bank.EffectCount(), int(model.effects.size()));
    // One flag per emitter kind and per value type, set while the bank is walked, so that the end
    // of the test can tell whether the demo covers them all.
    std::vector<bool> kinds(ParticleBank::kEmitterKindCount);
    std::vector<bool> types(kPropertyTypeCount);
    // Held in a std::function because the lambda calls itself by name to reach nested sub-values.
    std::function<void(const kit::Value&)> note = [&](const kit::Value& value) {
        types[value.type] = true;
        for (const kit::Value& sub : value.subs)
            note(sub);
    };
    for (int i = 0; i < bank.EffectCount(); ++i) {
        const kit::Effect& effect = model.effects[i];
        EXPECT_STREQ(bank.EffectName(i), effect.name.c_str());
        EXPECT_EQ(bank.EffectParticleIndex(i), effect.particle);
        const std::uint8_t* definition = bank.EffectEmitterDefinition(i);
        // The kind number in the bank equals the index of the alternative in the kit's variant, so
        // the order of those alternatives is part of the format.
        EXPECT_EQ(ParticleBank::EmitterKindOf(definition), effect.emitter.index());
        // The emitter is written again on its own, and the result gives both the expected bytes
        // and their length. Equality means that a definition does not depend on where it lies in
        // the bank.
        EXPECT_EQ(
            kit::WriteEmitterDefinition(effect.emitter),
            std::vector<std::uint8_t>(definition, definition + kit::WriteEmitterDefinition(effect.emitter).size()));
        kinds[effect.emitter.index()] = true;
        const std::vector<const std::uint8_t*> records = ParticleBank::PropertyRecords(definition);
        const std::vector<const kit::Value*> expected = KitRecords(effect.emitter);
        // Stops the test on a differing count, as the loop below reads both lists with one index.
        ASSERT_EQ(records.size(), expected.size()) << effect.name;
        for (std::size_t r = 0; r < records.size(); ++r) {
            ExpectSameValue(*expected[r], records[r], effect.name + " record " + std::to_string(r));
            note(*expected[r]);
        }
    }
    // A kind that no demo effect uses leaves its flag false and fails here, so a new kind needs an
    // effect in the demo bank.
    EXPECT_EQ(kinds, std::vector<bool>(ParticleBank::kEmitterKindCount, true));
    EXPECT_EQ(types, std::vector<bool>(kPropertyTypeCount, true)) << "the demo uses every value type";
    // Only direct children are listed: effect 4 is among the children of 6, but its own child 5 is
    // not. The numbers are positions in the demo bank and change if its effects are reordered.
    EXPECT_EQ(ParticleBank::ChildEffects(bank.EffectEmitterDefinition(6)), (std::vector<int>{0, 1, 4}));
    EXPECT_EQ(ParticleBank::ChildEffects(bank.EffectEmitterDefinition(4)), (std::vector<int>{5}));
}

TEST(ParticleBank, OpeningTwiceChangesNothing)
{
    std::vector<std::uint8_t> bytes = kit::WriteParticleBank(kit::DemoParticleBank());
    const std::vector<std::uint8_t> stored = bytes;
    const ParticleEffectFile first = Open(bytes);
    // Opened on the same buffer as the first. Equal bytes and equal definition pointers show that
    // opening neither rewrites offsets nor copies the definitions.
    const ParticleEffectFile second = Open(bytes);
    EXPECT_EQ(bytes, stored);
    EXPECT_FALSE(first.IsMarkedFixed());
    for (int i = 0; i < first.EffectCount(); ++i)
        EXPECT_EQ(first.EffectEmitterDefinition(i), second.EffectEmitterDefinition(i));

    // A bank marked fixed reads the same: the flag is a marker only.
    bytes[0] = 1;
    const ParticleEffectFile marked = Open(bytes);
    EXPECT_TRUE(marked.IsMarkedFixed());
    EXPECT_STREQ(marked.EffectName(3), "region");
}

TEST(ParticleBank, EmptyBank)
{
    const std::vector<std::uint8_t> bytes = kit::WriteParticleBank({});
    // With nothing to store the bank is just its header, and opening it must not need any table
    // entries.
    EXPECT_EQ(bytes.size(), ParticleBank::kHeaderSize);
    const ParticleEffectFile bank = Open(bytes);
    EXPECT_EQ(bank.ParticleDefinitionCount(), 0);
    EXPECT_EQ(bank.RendererDefinitionCount(), 0);
    EXPECT_EQ(bank.EffectCount(), 0);
}

TEST(ParticleBank, HighHalvesOfTableEntriesAreIgnored)
{
    std::vector<std::uint8_t> bytes = kit::WriteParticleBank(kit::DemoParticleBank());
    const ParticleEffectFile plain = Open(bytes);
    // Header positions of the four table offsets and, pairwise, of their entry counts. The tables
    // at 8 and 16 share the count at 4.
    const std::uint32_t tables[] = {8, 16, 32, 48}, counts[] = {4, 4, 24, 40};
    for (int t = 0; t < 4; ++t) {
        // Alters the upper half of the table's own eight-byte offset in the header; the lower four
        // bytes, which are read next, stay as they were.
        bytes[tables[t] + 4] = 0x7F;
        const std::uint32_t table = LoadField<std::uint32_t>(bytes.data() + tables[t]);
        // Entries are eight bytes with the offset in the first four. For entry 2 the filler goes
        // to bytes 20 to 23 of the table.
        for (std::uint32_t i = 0; i < LoadField<std::uint32_t>(bytes.data() + counts[t]); ++i)
            std::memset(bytes.data() + table + 8 * i + 4, 0xEE, 4);
    }
    const ParticleEffectFile patched = Open(bytes);
    // Compared as distances from the start of the bank, so the check is on the offset that was
    // resolved.
    EXPECT_EQ(patched.EffectEmitterDefinition(4) - bytes.data(), plain.EffectEmitterDefinition(4) - plain.Data());
    EXPECT_STREQ(patched.ParticleDefinitionName(1), "smoke");
}

// A bank small enough to break in one place at a time.
kit::ParticleBank SmallBank()
{
    kit::ParticleBank bank;
    // The one particle definition uses renderer 0, the only renderer. The sharing and quad-count
    // cases copy it and so add users to that renderer.
    bank.particles = {{"p", 0, {}, {}}};
    bank.renderers = {{}};
    bank.renderers[0].name = "r";
    bank.renderers[0].texture = "a/b.tex";
    kit::RegionEmitter region;
    // The first five properties are vectors and the other seven scalars. Cases below rely on this
    // split, both for the kind a slot accepts and for the byte positions they patch.
    for (int i = 0; i < 12; ++i)
        region.properties[i] = i < 5 ? kit::VectorConstant({0, 0, 0}) : kit::ScalarConstant(1);
    kit::BeamEmitter beam;
    // Module 1 refers to effect 0; the effect-reference case replaces it with a reference to an
    // effect that does not exist.
    beam.modules = {kit::BeamPhase(0, 0, 0), kit::EffectReference(1, 0, 0, 0)};
    kit::ComboEmitter combo;
    combo.children = {{0, 0, 0}, {2, 0, 0}};
    // The positions matter: the cases reach burst, region, beam and combo as effects 0 to 3, and
    // the expected messages contain those numbers.
    bank.effects = {{"burst", 0, kit::BurstEmitter{}}, {"region", 0, region}, {"beam", -1, beam}, {"combo", -1, combo}};
    return bank;
}

// One way to spoil the small bank. The change edits the model before it is written, the patch
// edits the written bytes, and either may be empty. Some cases use both, the change laying out the
// record that the patch then damages. The message is only a part of the expected error text.
struct BadBank {
    const char* what;
    std::function<void(kit::ParticleBank&)> change;
    std::function<void(std::vector<std::uint8_t>&)> patch;
    const char* message;
};

// Fetches effect 1 as a region; std::get throws if the effects of the small bank are put in
// another order.
kit::RegionEmitter& Region(kit::ParticleBank& bank)
{
    return std::get<kit::RegionEmitter>(bank.effects[1].emitter);
}
kit::BeamEmitter& Beam(kit::ParticleBank& bank)
{
    return std::get<kit::BeamEmitter>(bank.effects[2].emitter);
}
// Follows two steps: the header field at the given position holds the table's offset, and the
// table's entry holds the record's offset, counted from the start of the bank. There is no range
// check, so the bank must still be intact when this is called.
std::uint32_t RecordOffset(const std::vector<std::uint8_t>& bytes, std::uint32_t table, int index)
{
    return LoadField<std::uint32_t>(bytes.data() + LoadField<std::uint32_t>(bytes.data() + table) + 8 * index);
}
// Copies byte by byte, so the position need not be aligned. The four bytes must already lie within
// the vector, which is not grown.
void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

TEST(ParticleBank, BadContentIsRefusedWithItsFault)
{
    // Byte positions in the patches follow the written layout. An emitter definition starts 36
    // bytes into its effect record, and a region's values start 32 bytes further on. Five vector
    // constants of 16 bytes and seven scalars of 8 fill 136 bytes, so the first module lies at 36
    // + 32 + 136 = 204, and its sub-value offset 4 bytes later. The name patch fills all 32 bytes,
    // leaving no terminator.
    const BadBank cases[] = {
        {"short header", {}, [](auto& b) { b.resize(40); }, "the header runs past the end of the bank"},
        {"negative count", {}, [](auto& b) { Put32(b, 40, 0xFFFFFFFF); }, "the effect count is negative"},
        {"table outside", {}, [](auto& b) { Put32(b, 32, 0x100000); }, "the renderer-definition table runs past"},
        {"record outside",
         {},
         [](auto& b) { Put32(b, LoadField<std::uint32_t>(b.data() + 8), std::uint32_t(b.size() - 20)); },
         "particle definition 0 runs past"},
        {"long name", [](auto& k) { k.effects[0].name = "x"; },
         [](auto& b) { std::memset(b.data() + RecordOffset(b, 48, 0), 'x', 32); }, "effect 0 has a name of 32 bytes"},
        {"renderer index",
         [](auto& k) { k.particles[0].renderer = 5; },
         {},
         "Particle bank \"test.pfb\": particle definition 0: renderer 5 is not -1 or below 1"},
        {"pool arrays", [](auto& k) { k.particles[0].header.arrayFlags = 0x1F; }, {}, "lacks particle arrays"},
        {"axis code", [](auto& k) { k.particles[0].block.axisCode = 8; }, {}, "axis code above 7"},
        {"curve keys", {}, [](auto& b) { Put32(b, RecordOffset(b, 16, 0) + 12, 9); }, "a curve of more than 8 keys"},
        {"renderer type", {}, [](auto& b) { Put32(b, RecordOffset(b, 32, 0) + 32, 2); }, "unknown renderer type 2"},
        {"atlas", [](auto& k) { k.renderers[0].atlasColumns = 0; }, {}, "an atlas without rows or columns"},
        {"too many sharers",
         [](auto& k) {
             // Eight copies and the original make nine users of renderer 0, one above the limit.
             for (int i = 0; i < 8; ++i)
                 k.particles.push_back(k.particles[0]);
         },
         {},
         "renderer definition 0 is named by more than 8 particle definitions"},
        {"too many quads",
         [](auto& k) {
             // Each definition alone is under the limit; the two together ask for 12000 quads, so
             // the sum over all users of a renderer must be checked.
             k.particles[0].header.capacity = 6000;
             k.particles.push_back(k.particles[0]);
         },
         {},
         "renderer definition 0 draws more than 10922"},
        {"pool capacity",
         [](auto& k) {
             // Without a renderer the quad limit does not apply, which leaves the pool's own limit
             // to be tested. The capacity has its top bit set and would be negative as a signed
             // number.
             k.particles[0].renderer = -1;
             k.particles[0].header.capacity = 0x80000000;
         },
         {},
         "particle definition 0 holds more than 10922 particles"},
        {"emitter kind", {}, [](auto& b) { Put32(b, RecordOffset(b, 48, 0) + 36, 9); }, "unknown emitter kind 9"},
        {"effect particle", [](auto& k) { k.effects[0].particle = 3; }, {}, "particle definition 3 is not -1"},
        {"value type", {}, [](auto& b) { Put32(b, RecordOffset(b, 48, 1) + 36 + 32, 77); }, "unknown value type 77"},
        {"value kind",
         [](auto& k) {
             // Property 6 is one of the seven scalar slots, so a vector is a known type in the
             // wrong place.
             Region(k).properties[6] = kit::VectorConstant({1, 1, 1});
         },
         {},
         "property P6, value at byte"},
        {"sub-value outside", [](auto& k) { Region(k).modules = {kit::EmissionBurst(kit::ScalarConstant(1))}; },
         [](auto& b) { Put32(b, RecordOffset(b, 48, 1) + 36 + 32 + 5 * 16 + 7 * 8 + 4, 0x7FFFFF00); },
         "a sub-value offset that points outside the bank"},
        {"period",
         [](auto& k) {
             // The first argument is the period; the two keys are in order, so zero is the only
             // fault.
             Region(k).properties[5] = kit::ScalarLinear(0, {{0, 1}, {1, 2}});
         },
         {},
         "a curve period that is zero or not finite"},
        {"keys outside",
         [](auto& k) {
             // The curve itself is valid. The patch then moves its key offset far past the end:
             // property 5 starts after five 16-byte vectors, and the offset is 8 bytes into it.
             Region(k).properties[5] = kit::ScalarLinear(1, {{0, 1}});
         },
         [](auto& b) { Put32(b, RecordOffset(b, 48, 1) + 36 + 32 + 5 * 16 + 8, 0x10000000); },
         "its keys runs past the end"},
        {"axis",
         [](auto& k) { Region(k).modules = {kit::AccelerationAxis(3, kit::ScalarConstant(1))}; },
         {},
         "an axis other than 0, 1 or 2"},
        {"colour channel",
         [](auto& k) { Beam(k).modules.push_back(kit::BeamColourChannel(0, 4, kit::ScalarConstant(1))); },
         {},
         "a colour-channel mode or channel above 3"},
        {"modules", [](auto& k) { Beam(k).modules.resize(32, kit::BeamPhase(0, 0, 0)); }, {}, "more than 31 modules"},
        {"effect reference",
         [](auto& k) { Beam(k).modules[1] = kit::EffectReference(1, 0, 9, 0); },
         {},
         "a reference to effect 9 of 4"},
        {"beam points", [](auto& k) { Beam(k).pointsPerBeam = 1; }, {}, "at least 2 points and 1 beam"},
        {"beam renderer", [](auto& k) { Beam(k).renderer = 1; }, {}, "its renderer 1 is not -1 or below 1"},
        {"burst batch",
         [](auto& k) { std::get<kit::BurstEmitter>(k.effects[0].emitter).count = 2001; },
         {},
         "a burst batch of more than 1000 particles"},
        {"fan batches",
         [](auto& k) {
             // As a signed number this count would be -1 and pass an upper limit, so the
             // comparison has to be unsigned.
             kit::FanEmitter fan;
             fan.batches = 0xFFFFFFFF;
             k.effects.push_back({"fan", 0, fan});
         },
         {},
         "effect 4 (\"fan\"): a fan of more than 1000 batches"},
        {"region batches", [](auto& k) { Region(k).batches = 1001; }, {}, "a region of more than 1000 batches"},
        {"combo form", {}, [](auto& b) { Put32(b, RecordOffset(b, 48, 3) + 36 + 4, 0); }, "not named by effect index"},
        {"combo slot",
         {},
         [](auto& b) { Put32(b, RecordOffset(b, 48, 3) + 36 + 88 + 16 * 5 + 4, 1); },
         "child slot 5 is in use but names no effect"},
        {"cycle",
         [](auto& k) {
             // The combo is effect 3 and here names itself, the shortest possible cycle.
             std::get<kit::ComboEmitter>(k.effects[3].emitter).children.push_back({3, 0, 0});
         },
         {},
         "effect 3 (\"combo\") creates itself through its children"},
        {"sub-effect of a sub-effect",
         [](auto& k) {
             // Makes a chain from effect 0 to 1 to 4. The fan becomes effect 4 when it is appended
             // below, so the index is valid by the time the bank is written.
             std::get<kit::BurstEmitter>(k.effects[0].emitter).subEffect = 1;
             Region(k).subEffect = 4;
             k.effects.push_back({"fan", 0, kit::FanEmitter{}});
         },
         {},
         "effect 1 (\"region\"), the sub-effect of effect 0 (\"burst\"), names a sub-effect"},
        {"too many emitters",
         [](auto& k) {
             // Five levels of combos with eight children each.
             for (int level = 0; level < 4; ++level) {
                 // Each pass adds a combo whose eight children are all the effect before it,
                 // starting from the small bank's combo. After four passes the last one creates 8
                 // × 8 × 8 × 8 = 4096 copies of that combo, and the levels between push the total
                 // over the limit although the bank has only eight effects.
                 kit::ComboEmitter combo;
                 // The size is read before the new combo is appended, so the index names the
                 // previous effect and no cycle arises.
                 combo.children.assign(8, {int(k.effects.size()) - 1, 0, 0});
                 k.effects.push_back({"level", -1, combo});
             }
         },
         {},
         "creates more than 4096 emitters"},
    };
    for (const BadBank& c : cases) {
        // Every case starts from a fresh model, so no fault carries over to the next.
        kit::ParticleBank model = SmallBank();
        if (c.change)
            c.change(model);
        std::vector<std::uint8_t> bytes = kit::WriteParticleBank(model);
        // The unspoiled bank must open, or a refusal below would prove nothing about the case's
        // own fault.
        ASSERT_NO_THROW(Open(kit::WriteParticleBank(SmallBank())));
        if (c.patch)
            c.patch(bytes);
        try {
            Open(bytes);
            // Reached only if Open returns, meaning that the bad bank was taken. Exceptions of
            // other types are not caught here and fail the test.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const Ostrel::Exception& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.what << ": " << error.what();
            // Searching backwards from position 0 can match only at the very start, so this checks
            // that the message begins with the bank's name.
            EXPECT_EQ(std::string(error.what()).rfind("Particle bank \"test.pfb\": ", 0), 0u) << c.what;
        }
    }
}

}  // namespace
