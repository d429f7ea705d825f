/*
 * Turns the settings of point emitters into particles: it reads and writes the shared parts of
 * definitions, draws jittered values, picks a direction for a batch and fills the scratch arrays
 * that go to the pool. A caller gets a direction from BatchDirection and passes it to SpawnBatch,
 * which varies speed and life per particle. The random values come from one generator, so changing
 * the order or number of draws changes the values that follow.
 */
#include "ParticleSystem/PointEmitters/PointEmission.h"

#include <algorithm>
#include <cmath>

#include "ParticleSystem/Emitter/qpParticleEmitterBase.h"
#include "ParticleSystem/Module/PropertyValueLayout.h"
#include "Win/Hash/Random.h"

namespace Ostrel {

using Vec3 = Matrix<1, 3, float>;

// The draw gives whole steps from -50 to 49: a speed of 200 with range 50 lies between 175 and
// 224.5.
float JitterAround(float x, float range)
{
    return x + static_cast<float>(Random() % 100 - 50) * range * 0.01f;
}

float JitterAngle(float x, float range)
{
    return x + (static_cast<float>(Random() % 100) * range * 0.01f - range * 0.5f);
}

float JitterLife(float base, float range)
{
    // Drawn before the base is tested, so the number of draws does not depend on it. With base 1
    // and range 4 the lowest draw gives -1, which becomes 0 and not unlimited.
    const float life = JitterAround(base, range);
    if (base < 0)
        return -1.0f;
    return life > 0 ? life : 0.0f;
}

// Takes 36 bytes. The loop reads the pairs at 4, 20 and 28; the single fields sit at 0, 12 and 16.
void DirectionSettings::Read(const std::uint8_t* at)
{
    rotationOrder = LoadField<std::uint32_t>(at);
    for (int i = 0; i < 2; ++i) {
        direction[i] = LoadField<float>(at + 4 + 4 * i);
        firstAngle[i] = LoadField<float>(at + 20 + 4 * i);
        secondAngle[i] = LoadField<float>(at + 28 + 4 * i);
    }
    reserved = LoadField<float>(at + 12);
    spread = LoadField<float>(at + 16);
}

// The offsets must stay equal to those in Read, or a definition would not survive being written
// and read back.
void DirectionSettings::Write(std::uint8_t* at) const
{
    StoreField(at, rotationOrder);
    for (int i = 0; i < 2; ++i) {
        StoreField(at + 4 + 4 * i, direction[i]);
        StoreField(at + 20 + 4 * i, firstAngle[i]);
        StoreField(at + 28 + 4 * i, secondAngle[i]);
    }
    StoreField(at + 12, reserved);
    StoreField(at + 16, spread);
}

namespace {

Vec3 AboutX(const Vec3& v, float a)
{
    return {v.x, v.y * std::cos(a) - v.z * std::sin(a), v.y * std::sin(a) + v.z * std::cos(a)};
}

Vec3 AboutY(const Vec3& v, float b)
{
    return {v.x * std::cos(b) + v.z * std::sin(b), v.y, -v.x * std::sin(b) + v.z * std::cos(b)};
}

}  // namespace

// The order matters: with two quarter turns, (0, 1, 0) goes to (0, 0, 1) and then (1, 0, 0) under
// order 0, but ends at (0, 0, 1) under order 1. Angles are in radians.
Vec3 RotateByOrder(Vec3 v, std::uint32_t order, float first, float second)
{
    if (order == 0)
        return AboutY(AboutX(v, first), second);
    if (order == 1)
        return AboutX(AboutY(v, first), second);
    return v;
}

Vec3 BatchDirection(const DirectionSettings& s, const Matrix<3, 3, float>& basis)
{
    const float a = static_cast<float>(Random() % 100) * s.spread * 0.01f - s.spread * 0.5f;
    const float bx = s.direction[0], by = s.direction[1];
    // Turns the direction within the x-y plane, towards +x from +y for a positive angle. Its
    // length is kept and not normalised, so it scales the particle speed.
    Vec3 v{by * std::sin(a) + bx * std::cos(a), by * std::cos(a) - bx * std::sin(a), 0};
    // Other orders skip both angle draws, so such a batch uses one random number instead of three.
    if (s.rotationOrder <= 1) {
        const float first = JitterAngle(s.firstAngle[0], s.firstAngle[1]);
        const float second = JitterAngle(s.secondAngle[0], s.secondAngle[1]);
        v = RotateByOrder(v, s.rotationOrder, first, second);
    }
    return VectorTimesMatrix3x3(v, basis);
}

SpawnScratch& GetSpawnScratch()
{
    static SpawnScratch scratch;
    return scratch;
}

void ReadFloats(const std::uint8_t* at, float* values, int count)
{
    for (int i = 0; i < count; ++i)
        values[i] = LoadField<float>(at + 4 * i);
}

void WriteFloats(std::uint8_t* at, const float* values, int count)
{
    for (int i = 0; i < count; ++i)
        StoreField(at + 4 * i, values[i]);
}

// The word at 0 is not read here, though WriteEmitterHead stores the kind code there.
void ReadEmitterHead(qpParticleEmitterBase& emitter, const std::uint8_t* definition)
{
    emitter.SetSubEffectIndex(LoadField<std::int32_t>(definition + 4));
    for (int i = 0; i < 4; ++i)
        emitter.SetOption(i, LoadField<std::int32_t>(definition + 8 + 4 * i));
}

void WriteEmitterHead(const qpParticleEmitterBase& emitter, std::uint8_t* definition)
{
    StoreField(definition, emitter.KindCode());
    StoreField(definition + 4, std::int32_t{emitter.SubEffectIndex()});
    for (int i = 0; i < 4; ++i)
        StoreField(definition + 8 + 4 * i, emitter.Option(i));
}

void SpawnBatch(qpParticleEmitterBase& emitter, int count, const Vec3& point, const Vec3& direction,
                const BatchSettings& settings, float dt)
{
    SpawnScratch& scratch = GetSpawnScratch();
    // The scratch arrays hold this many entries; particles beyond them are dropped, not carried to
    // another batch.
    count = std::min(count, kMaxBatchParticles);
    const Vec3 origin = settings.relative ? emitter.Committed().position : Vec3{0, 0, 0};
    const bool unlimited = settings.unlimitedAtZero && settings.life[0] <= 0;
    for (int i = 0; i < count; ++i) {
        const Vec3 velocity = direction * JitterAround(settings.speed[0], settings.speed[1]);
        scratch.velocities[i] = velocity;
        scratch.births[i] = point - origin;
        // Positions are already moved on by dt while births keep the starting point: at speed 200
        // and dt 0.02 a particle starts 4 units along.
        scratch.positions[i] = point + velocity * dt - origin;
        scratch.lives[i] = unlimited ? -1.0f : JitterLife(settings.life[0], settings.life[1]);
    }
    // The life passed for the whole batch is base plus full range, which for a positive range lies
    // above the longest jittered life, base + 0.49 range.
    emitter.Pool()->Spawn(emitter.Record(), count, settings.life[0] + settings.life[1], scratch.positions,
                          scratch.velocities, scratch.lives, scratch.births);
}

}  // namespace Ostrel
