/*
 * Serialises particle banks, or single emitter definitions, field by field. WriteParticleBank
 * writes the counts and offset tables first, then the records, patching each table slot when its
 * record's position is known. The helpers append in order, so their sequence of calls is the
 * format: moving or dropping one shifts the fields after it. Text and block curves are padded to
 * fixed sizes, and input too long for them throws std::length_error instead of being cut. Emitters
 * go through one Emit overload per kind, chosen by the type the variant holds, and each record
 * starts with its kind number.
 */
#include "particle/ParticleBankWriter.h"

#include <stdexcept>

namespace tools::particle {
namespace {

void FixedText(ByteWriter& out, const std::string& text, std::size_t size, const char* what)
{
    // Using >= leaves room for at least one zero byte: 31 characters fit a field of 32, but 32 do
    // not.
    if (text.size() >= size)
        throw std::length_error(std::string(what) + " \"" + text + "\" is longer than " + std::to_string(size - 1) +
                                " bytes");
    out.Bytes(text.data(), text.size());
    out.Zeros(size - text.size());
}

void Floats(ByteWriter& out, std::initializer_list<float> values)
{
    for (float value : values)
        out.F32(value);
}

void Vector(ByteWriter& out, const Vec3& v)
{
    Floats(out, {v[0], v[1], v[2]});
}

void Curve(ByteWriter& out, const BlockCurve& curve)
{
    // Checked before the padding is computed, as 8 - size would wrap round for a ninth key.
    if (curve.size() > 8)
        throw std::length_error("a property-block curve holds at most 8 keys");
    out.U32(std::uint32_t(curve.size()));
    for (const BezierKey& key : curve)
        for (const auto& point : key.p)
            for (float f : point)
                out.F32(f);
    // A curve takes 388 bytes whatever its length: two keys give 4 of count, 96 of points and 288
    // of zeros.
    out.Zeros((8 - curve.size()) * 48);
}

void Header(ByteWriter& out, const ParticleHeader& h)
{
    out.U16(0);
    out.U16(h.subEffectFlag);
    out.U8(h.gravityFlag);
    // Fills the odd byte so that the 16-bit flag after it starts at offset 6; the whole header is
    // 44 bytes.
    out.U8(0);
    out.U16(h.lifeFromRecordFlag);
    out.U32(0);
    out.U32(h.capacity);
    out.U32(h.arrayFlags);
    Vector(out, h.acceleration);
    Floats(out, {h.stepLimitDivisor, h.stepLimitNumerator, h.drag});
}

void Block(ByteWriter& out, const PropertyBlock& b)
{
    out.U32(b.axisCode);
    Floats(out, {b.factorAMin, b.factorAMax});
    Curve(out, b.curve0);
    out.U32(b.uniform);
    for (const PropertyBlock::Entry& entry : b.entries) {
        Floats(out, {entry.min, entry.max});
        Curve(out, entry.curve);
    }
    out.Bytes(b.colourMin.data(), 4);
    out.Bytes(b.colourMax.data(), 4);
    for (const BlockCurve& curve : b.colourCurves)
        Curve(out, curve);
}

void Renderer(ByteWriter& out, const QuadRenderer& r)
{
    FixedText(out, r.name, 32, "a renderer name");
    out.U32(1);
    out.U32(r.secondWord);
    out.U32(r.spawnScaleFlag);
    FixedText(out, r.texture, 64, "a texture path");
    out.F32(r.sizeScale);
    out.Zeros(12);
    // The braced list needs a single element type, so these fields all have to stay 8-bit.
    for (std::uint8_t byte : {r.referenceMode, r.rotationMode, r.sizeMode, r.frameMode, r.randomFrameSource,
                              r.frameRate, r.atlasRows, r.atlasColumns})
        out.U8(byte);
    out.U16(r.firstFrame);
    out.U16(r.frameCount);
    out.U32(r.blendMode);
    Floats(out, {r.uScroll, r.vScroll, r.uRepeat, r.vRepeat, r.beamTextureWidth, r.beamTextureHeight});
    out.U32(0);
    FixedText(out, r.secondTexture, 64, "a texture path");
    out.U32(0);
    // The second frame set: random-frame source, frame mode, atlas rows and columns, first frame,
    // frame count.
    for (std::uint8_t byte : {0, 0, 1, 1})
        out.U8(byte);
    out.U16(0);
    out.U16(0);
    // With its texts padded, a renderer is 268 bytes in all, whatever the names and paths.
    out.Zeros(24);
}

void Head(ByteWriter& out, std::uint32_t kind, int subEffect, const Options& options)
{
    out.U32(kind);
    out.U32(std::uint32_t(subEffect));
    for (std::uint32_t option : options)
        out.U32(option);
}

void Emit(ByteWriter& out, const RayEmitter& e)
{
    // Ray does not use Head: its record has no sub-effect and no options, so the duration follows
    // the kind at once.
    out.U32(0);
    out.F32(e.duration);
    out.Zeros(12);
    out.U32(e.rotationOrder);
    // The direction has two stored values; its third place is written as 0 here and in the fan and
    // burst records.
    Floats(out, {e.direction[0], e.direction[1], 0, e.angles[0], e.angles[1], e.rate[0], e.rate[1], e.speed[0],
                 e.speed[1], e.life[0], e.life[1]});
}

void Emit(ByteWriter& out, const FanEmitter& e)
{
    Head(out, 1, e.subEffect, e.options);
    out.F32(e.duration);
    out.U32(e.batches);
    Vector(out, e.position);
    Vector(out, e.positionJitter);
    out.U32(e.rotationOrder);
    Floats(out, {e.direction[0], e.direction[1], 0, e.spread, e.firstAngle[0], e.firstAngle[1], e.secondAngle[0],
                 e.secondAngle[1], e.rate[0], e.rate[1], e.speed[0], e.speed[1], e.life[0], e.life[1]});
}

void Emit(ByteWriter& out, const BurstEmitter& e)
{
    Head(out, 2, e.subEffect, e.options);
    out.U32(e.batches);
    Vector(out, e.position);
    out.U32(e.rotationOrder);
    Floats(out, {e.direction[0], e.direction[1], 0, e.spread, e.firstAngle[0], e.firstAngle[1], e.secondAngle[0],
                 e.secondAngle[1]});
    out.U32(e.count);
    Floats(out, {e.speed[0], e.speed[1], e.life[0], e.life[1]});
}

void Records(ByteWriter& out, const Value* first, std::size_t fixed, const std::vector<Value>& modules)
{
    // Pointers avoid copying the values and stay valid because the emitter outlives this call.
    // first may be null when fixed is 0, as for beams, since the loop then never uses it.
    std::vector<const Value*> records;
    for (std::size_t i = 0; i < fixed; ++i)
        records.push_back(first + i);
    for (const Value& module : modules)
        records.push_back(&module);
    WriteValues(out, records, true);
}

void Emit(ByteWriter& out, const RegionEmitter& e)
{
    Head(out, 3, e.subEffect, e.options);
    out.F32(e.duration);
    out.U32(e.batches);
    Records(out, e.properties.data(), e.properties.size(), e.modules);
}

void Emit(ByteWriter& out, const BeamEmitter& e)
{
    out.U32(4);
    out.U32(std::uint32_t(e.renderer));
    for (std::uint32_t word : {e.facingMode, e.option4, e.pointsPerBeam, e.beams, e.reserved})
        out.U32(word);
    out.F32(e.childDepthOffset);
    Records(out, nullptr, 0, e.modules);
}

void Emit(ByteWriter& out, const ComboEmitter& e)
{
    if (e.children.size() > 8)
        throw std::length_error("a combo holds at most 8 children");
    out.U32(5);
    out.U32(1);
    for (const Vec3& v : {e.offset, e.positionJitter, e.angles, e.rotationJitter, e.scale, e.scaleJitter})
        Vector(out, v);
    out.U32(e.scaleLock);
    out.U32(0);
    // All eight slots are written, so the record has a fixed size; a combo with three children
    // leaves five slots with Child's default values.
    for (std::size_t slot = 0; slot < 8; ++slot) {
        const ComboEmitter::Child child = slot < e.children.size() ? e.children[slot] : ComboEmitter::Child{};
        out.U32(std::uint32_t(child.effect));
        out.U32(0);
        Floats(out, {child.delay, child.depthOffset});
    }
}

void EmitterDefinition(ByteWriter& out, const Emitter& emitter)
{
    // Resolved at compile time for each alternative, so a new emitter type needs its own Emit
    // before this builds.
    std::visit([&out](const auto& e) { Emit(out, e); }, emitter);
}

}  // namespace

std::vector<std::uint8_t> WriteEmitterDefinition(const Emitter& emitter)
{
    ByteWriter out;
    EmitterDefinition(out, emitter);
    return out.Take();
}

std::vector<std::uint8_t> WriteParticleBank(const ParticleBank& bank)
{
    ByteWriter out;
    const auto n = std::uint32_t(bank.particles.size()), r = std::uint32_t(bank.renderers.size()),
               e = std::uint32_t(bank.effects.size());
    out.U32(0);
    out.U32(n);
    const std::size_t particleTable = out.Reserve64(), propertyTable = out.Reserve64();
    out.U32(r);
    // The zero word brings the 64-bit field after it to offset 32, a multiple of 8.
    out.U32(0);
    const std::size_t rendererTable = out.Reserve64();
    out.U32(e);
    out.U32(0);
    const std::size_t effectTable = out.Reserve64();

    // Each table is an array of record offsets, patched as the records are written.
    auto table = [&out](std::size_t field, std::uint32_t count) {
        // Points the header field at the current end, then reserves the slots there. With 3
        // particles, 2 renderers and 10 effects the header ends at 56, the tables start at 56, 80,
        // 104 and 120, and the records begin at 200.
        out.Patch64(field, out.Size());
        const std::size_t first = out.Size();
        out.Zeros(std::size_t(count) * 8);
        return first;
    };
    const std::size_t particles = table(particleTable, n), properties = table(propertyTable, n),
                      renderers = table(rendererTable, r), effects = table(effectTable, e);

    for (std::uint32_t i = 0; i < n; ++i) {
        const ParticleDefinition& definition = bank.particles[i];
        // Each definition fills a slot in two tables: one for its own record and one for its
        // property block, which starts 80 bytes later (32 + 4 + 44).
        out.Patch64(particles + 8 * i, out.Offset32());
        FixedText(out, definition.name, 32, "a particle-definition name");
        out.U32(std::uint32_t(definition.renderer));
        Header(out, definition.header);
        out.Patch64(properties + 8 * i, out.Offset32());
        Block(out, definition.block);
    }
    for (std::uint32_t i = 0; i < r; ++i) {
        out.Patch64(renderers + 8 * i, out.Offset32());
        Renderer(out, bank.renderers[i]);
    }
    for (std::uint32_t i = 0; i < e; ++i) {
        const Effect& effect = bank.effects[i];
        // Emitter records vary in length, while the particle and renderer records are whole
        // multiples of 4 bytes, so alignment is requested only here.
        out.Align(4);
        out.Patch64(effects + 8 * i, out.Offset32());
        FixedText(out, effect.name, 32, "an effect name");
        out.U32(std::uint32_t(effect.particle));
        EmitterDefinition(out, effect.emitter);
    }
    return out.Take();
}

}  // namespace tools::particle
