/*
 * Emits a whole burst within a single update. InitFromDefinition loads the settings from a 96-byte
 * definition and activates the emitter; KindUpdate then closes the time window, splits the count
 * into batches and gives each batch its own direction before SpawnBatch fills it. WriteDefinition
 * stores the settings at the offsets they are read from.
 */
#include "ParticleSystem/PointEmitters/qpParticleEmitterBurst.h"

#include <algorithm>

#include "ParticleSystem/EffectFile/ParticleBankLayout.h"
#include "ParticleSystem/Module/PropertyValueLayout.h"
#include "ParticleSystem/Rotation/qpRotation.h"

namespace Ostrel {

qpParticleEmitterBurst::qpParticleEmitterBurst(qpParticleManager* pool)
    : qpParticleEmitterBase(pool, ParticleBank::kBurst)
{
}

std::unique_ptr<qpParticleEmitterBase> qpParticleEmitterBurst::NewOfKind(qpParticleManager* pool) const
{
    return std::make_unique<qpParticleEmitterBurst>(pool);
}

void qpParticleEmitterBurst::InitFromDefinition(const std::uint8_t* d)
{
    SetDefinition(d);
    ReadEmitterHead(*this, d);
    m_batches = LoadField<std::uint32_t>(d + 24);
    ReadFloats(d + 28, &m_offset.x, 3);
    // The direction settings fill bytes 40 to 75, so the count follows at 76.
    m_direction.Read(d + 40);
    m_count = LoadField<std::uint32_t>(d + 76);
    ReadFloats(d + 80, m_speed, 2);
    ReadFloats(d + 88, m_life, 2);
    // Comes last, so the emitter is activated with its settings already loaded.
    Activate(true);
}

void qpParticleEmitterBurst::WriteDefinition(std::uint8_t* d) const
{
    // The head fills the first 24 bytes: code, index and four options.
    WriteEmitterHead(*this, d);
    StoreField(d + 24, m_batches);
    WriteFloats(d + 28, &m_offset.x, 3);
    m_direction.Write(d + 40);
    StoreField(d + 76, m_count);
    WriteFloats(d + 80, m_speed, 2);
    WriteFloats(d + 88, m_life, 2);
}

void qpParticleEmitterBurst::KindUpdate(float& elapsed, float dt)
{
    // Past its window from now on: the base tick does not call this again until reactivated.
    elapsed = 1.0f;
    SetDuration(0.5f);
    // A damaged bank can ask for billions of batches; as in every emitter's update, they are cut.
    const std::uint32_t batches =
        std::min<std::uint32_t>(m_batches == 0 ? m_count : m_batches, std::uint32_t(kMaxSingleBatches));
    // With 0 batches, each particle is a batch of its own with its own direction. Otherwise the
    // division rounds down: 100 particles in 8 batches give 12 each, 96 in all. It uses the uncut
    // batch number, so the cut above does not enlarge a batch.
    const int perBatch = m_batches == 0 ? 1 : static_cast<int>(m_count / m_batches);
    Vec3 offset;
    // The offset is scaled per component but not turned by the basis, unlike the directions below.
    MultiplyComponents(offset, m_offset, PendingScale());
    StorePrevious(Pending().t + offset);
    const Vec3 point = Committed().position;
    // Holds pointers to the member arrays, not copies. A base life of 0 or less means unlimited
    // here.
    const BatchSettings settings{m_speed, m_life, true, Option(0) > 0};
    for (std::uint32_t batch = 0; batch < batches; ++batch) {
        const Vec3 direction = BatchDirection(m_direction, Pending().basis);
        SpawnBatch(*this, perBatch, point, direction, settings, dt);
    }
}

}  // namespace Ostrel
