/*
 * Emits particles from jittered points around the emitter, at a rate rolled anew on each update.
 * InitFromDefinition unpacks a 116-byte definition and activates the emitter; WriteDefinition puts
 * the same fields back at the same offsets, so the two must change together. KindUpdate turns the
 * rate into an amount and hands it to EmitBatches, whose callback places and aims the particles it
 * is given.
 */
#include "ParticleSystem/PointEmitters/qpParticleEmitterFan.h"

#include "ParticleSystem/EffectFile/ParticleBankLayout.h"
#include "ParticleSystem/Module/PropertyValueLayout.h"

namespace Ostrel {

qpParticleEmitterFan::qpParticleEmitterFan(qpParticleManager* pool) : qpParticleEmitterBase(pool, ParticleBank::kFan) {}

std::unique_ptr<qpParticleEmitterBase> qpParticleEmitterFan::NewOfKind(qpParticleManager* pool) const
{
    return std::make_unique<qpParticleEmitterFan>(pool);
}

void qpParticleEmitterFan::InitFromDefinition(const std::uint8_t* d)
{
    SetDefinition(d);
    ReadEmitterHead(*this, d);
    SetDuration(LoadField<float>(d + 24));
    m_batches = LoadField<std::uint32_t>(d + 28);
    ReadFloats(d + 32, &m_offset.x, 3);
    ReadFloats(d + 44, &m_jitter.x, 3);
    m_direction.Read(d + 56);
    ReadFloats(d + 92, m_rate, 2);
    ReadFloats(d + 100, m_speed, 2);
    ReadFloats(d + 108, m_life, 2);
    Activate(true);
}

void qpParticleEmitterFan::WriteDefinition(std::uint8_t* d) const
{
    WriteEmitterHead(*this, d);
    StoreField(d + 24, Duration());
    StoreField(d + 28, m_batches);
    WriteFloats(d + 32, &m_offset.x, 3);
    WriteFloats(d + 44, &m_jitter.x, 3);
    m_direction.Write(d + 56);
    WriteFloats(d + 92, m_rate, 2);
    WriteFloats(d + 100, m_speed, 2);
    WriteFloats(d + 108, m_life, 2);
}

void qpParticleEmitterFan::KindUpdate(float& elapsed, float dt)
{
    elapsed += dt;
    StorePrevious(Pending().t + m_offset);
    // A rolled rate of 1000 over a dt of 0.02 asks for 20 particles.
    const float amount = JitterAround(m_rate[0], m_rate[1]) * dt;
    const BatchSettings settings{m_speed, m_life, true, Option(0) > 0};
    EmitBatches(amount, m_batches, m_remainder, [&](int count) {
        // Rolled inside the callback, so particles spawned by one call share a point and a
        // direction. The jitter acts in the emitter's own axes, before the basis turns the point.
        Vec3 local = m_offset;
        local.x = JitterAngle(local.x, m_jitter.x);
        local.y = JitterAngle(local.y, m_jitter.y);
        local.z = JitterAngle(local.z, m_jitter.z);
        const Vec3 point = VectorTimesMatrix3x3(local, Pending().basis) + Pending().t;
        const Vec3 direction = BatchDirection(m_direction, Pending().basis);
        SpawnBatch(*this, count, point, direction, settings, dt);
    });
}

}  // namespace Ostrel
