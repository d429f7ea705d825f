/*
 * Emits particles from the emitter's position along a single direction, at a rate rolled anew on
 * each update. The settings come from a 68-byte definition, and WriteDefinition must mirror the
 * offsets that InitFromDefinition reads. KindUpdate passes the amount to EmitBatches as one batch
 * and spawns whatever count comes back.
 */
#include "ParticleSystem/PointEmitters/qpParticleEmitterRay.h"

#include "ParticleSystem/EffectFile/ParticleBankLayout.h"
#include "ParticleSystem/Module/PropertyValueLayout.h"

namespace Ostrel {

qpParticleEmitterRay::qpParticleEmitterRay(qpParticleManager* pool) : qpParticleEmitterBase(pool, ParticleBank::kRay) {}

std::unique_ptr<qpParticleEmitterBase> qpParticleEmitterRay::NewOfKind(qpParticleManager* pool) const
{
    return std::make_unique<qpParticleEmitterRay>(pool);
}

void qpParticleEmitterRay::InitFromDefinition(const std::uint8_t* d)
{
    SetDefinition(d);
    SetDuration(LoadField<float>(d + 4));
    // KindUpdate never reads these words or m_reservedFloat; they are held so that WriteDefinition
    // can return them unchanged.
    for (int i = 0; i < 3; ++i)
        m_reserved[i] = LoadField<std::uint32_t>(d + 8 + 4 * i);
    m_rotationOrder = LoadField<std::uint32_t>(d + 20);
    ReadFloats(d + 24, m_direction, 2);
    m_reservedFloat = LoadField<float>(d + 32);
    ReadFloats(d + 36, m_angles, 2);
    ReadFloats(d + 44, m_rate, 2);
    ReadFloats(d + 52, m_speed, 2);
    ReadFloats(d + 60, m_life, 2);
    Activate(true);
}

void qpParticleEmitterRay::WriteDefinition(std::uint8_t* d) const
{
    StoreField(d, KindCode());
    StoreField(d + 4, Duration());
    for (int i = 0; i < 3; ++i)
        StoreField(d + 8 + 4 * i, m_reserved[i]);
    StoreField(d + 20, m_rotationOrder);
    WriteFloats(d + 24, m_direction, 2);
    StoreField(d + 32, m_reservedFloat);
    WriteFloats(d + 36, m_angles, 2);
    WriteFloats(d + 44, m_rate, 2);
    WriteFloats(d + 52, m_speed, 2);
    WriteFloats(d + 60, m_life, 2);
}

void qpParticleEmitterRay::KindUpdate(float& elapsed, float dt)
{
    elapsed += dt;
    const float amount = JitterAround(m_rate[0], m_rate[1]) * dt;
    EmitBatches(amount, 1, m_remainder, [&](int count) {
        // The stored direction lies in the xy plane. The two angles turn it in the emitter's own
        // space first, and only then does the basis take it to the emitter's orientation; swapping
        // the two would turn it about other axes.
        const Vec3 base{m_direction[0], m_direction[1], 0};
        const Vec3 direction =
            VectorTimesMatrix3x3(RotateByOrder(base, m_rotationOrder, m_angles[0], m_angles[1]), Pending().basis);
        SpawnBatch(*this, count, Pending().t, direction, {m_speed, m_life, false, false}, dt);
    });
}

}  // namespace Ostrel
