/*
 * Emits particles from a shape, with its parameters read from property records laid end to end in
 * the definition. InitFromDefinition keeps pointers into that data, not copies, so the data must
 * stay in place while the emitter runs. KindUpdate advances the age, evaluates the records at it
 * and gives the resulting amounts to EmitBatches, whose callback samples the shape and spawns into
 * the pool. Activation only marks a start; the next KindUpdate then draws the modules' random
 * values.
 */
#include "ParticleSystem/RegionEmitter/qpParticleEmitterRegion.h"

#include <algorithm>

#include "ParticleSystem/EffectFile/ParticleBankLayout.h"
#include "ParticleSystem/Module/PropertyRecordList.h"
#include "ParticleSystem/Module/PropertyValueEvaluate.h"
#include "ParticleSystem/Module/PropertyValueLayout.h"
#include "ParticleSystem/Module/qpParticleEmitterModule.h"
#include "ParticleSystem/PointEmitters/PointEmission.h"
#include "ParticleSystem/RegionEmitter/ShapeSample.h"
#include "ParticleSystem/Rotation/qpRotation.h"
#include "Win/Hash/Random.h"
#include "Win/Math/Quaternion.h"

namespace Ostrel {

namespace {

// These index m_properties, which is filled by position, so their order must match the order of
// the records in the definition.
enum Property {
    kOffset,
    kBatchJitter,
    kAngles,
    kVelocity,
    kVelocityJitter,
    kSpeed,
    kSpeedJitter,
    kShape,
    kRate,
    kRateJitter,
    kLife,
    kLifeJitter
};

// Option 2 of 2 keeps the offset and the base velocity out of the emitter's rotation.
constexpr std::int32_t kUnrotated = 2;

}  // namespace

qpParticleEmitterRegion::qpParticleEmitterRegion(qpParticleManager* pool)
    : qpParticleEmitterBase(pool, ParticleBank::kRegion)
{
}

std::unique_ptr<qpParticleEmitterBase> qpParticleEmitterRegion::NewOfKind(qpParticleManager* pool) const
{
    return std::make_unique<qpParticleEmitterRegion>(pool);
}

void qpParticleEmitterRegion::InitFromDefinition(const std::uint8_t* d)
{
    SetDefinition(d);
    ReadEmitterHead(*this, d);
    SetDuration(LoadField<float>(d + 24));
    m_batches = LoadField<std::uint32_t>(d + 28);
    const std::uint8_t* read = d + ParticleBank::kRegionRecords;
    for (const std::uint8_t*& property : m_properties) {
        // Records vary in size, so each one is found only by stepping over the one before it.
        property = read;
        read += PropertyValueSize(read, TypeOf(read));
    }
    EmitterRecord& record = *Record();
    record.modules.clear();
    // Modules follow the last property directly and end at a kValueNone record.
    for (; TypeOf(read) != kValueNone; read += PropertyValueSize(read, TypeOf(read)))
        record.modules.push_back(read);
    // One value per module, matched by index. The zeros are replaced in the first update, before
    // the bursts read them.
    record.moduleRandoms.assign(record.modules.size(), 0.0f);
    Activate(true);
}

std::vector<const std::uint8_t*> qpParticleEmitterRegion::Records() const
{
    // DefinitionSize and WriteDefinition both use this list, so the size and the written records
    // agree; the order is the one InitFromDefinition reads.
    std::vector<const std::uint8_t*> records(m_properties.begin(), m_properties.end());
    records.insert(records.end(), Record()->modules.begin(), Record()->modules.end());
    return records;
}

std::uint32_t qpParticleEmitterRegion::DefinitionSize() const
{
    return ParticleBank::kRegionRecords + PropertyRecordListSize(Records());
}

void qpParticleEmitterRegion::WriteDefinition(std::uint8_t* d) const
{
    WriteEmitterHead(*this, d);
    StoreField(d + 24, Duration());
    StoreField(d + 28, m_batches);
    WritePropertyRecordList(d + ParticleBank::kRegionRecords, Records());
}

bool qpParticleEmitterRegion::RemoveSubItem(int index)
{
    // The random values keep their places.
    return RemoveListItem(Record()->modules, index);
}

bool qpParticleEmitterRegion::MoveSubItem(int index, int delta)
{
    return MoveListItem(Record()->modules, index, delta);
}

void qpParticleEmitterRegion::Activate(bool on)
{
    qpParticleEmitterBase::Activate(on);
    // Switching off also cancels a start that no update has handled yet.
    m_starting = on;
}

void qpParticleEmitterRegion::KindUpdate(float& elapsed, float dt)
{
    elapsed += dt;
    // The age at the end of this step; the step itself covers t - dt to t.
    const float t = elapsed;
    EmitterRecord& record = *Record();
    if (m_starting)
        for (float& random : record.moduleRandoms)
            random = RandomRange(0, 1);
    m_starting = false;
    StorePrevious();

    const qpEmitterState& placed = Committed();
    const bool unrotated = Option(1) == kUnrotated;
    Vec3 offset;
    // Scale comes before rotation, so it acts along the offset's own axes.
    MultiplyComponents(offset, EvaluateVector(m_properties[kOffset], t, 0), placed.scale);
    if (!unrotated)
        offset = VectorTimesMatrix3x3(offset, QuaternionToMatrix(placed.rotation));
    record.point = placed.position + Vec3{0, 0, placed.depthOffset} + offset;
    record.position = placed.position;

    // Particles due in this step: a rate of 30 over a dt of 0.1 gives 3. The jitter is drawn once
    // per update.
    const float amount =
        JitterAround(EvaluateScalar(m_properties[kRate], t, 0), EvaluateScalar(m_properties[kRateJitter], t, 0)) * dt;
    const float life = EvaluateScalar(m_properties[kLife], t, 0);
    const float lifeJitter = EvaluateScalar(m_properties[kLifeJitter], t, 0);
    const bool unlimited = life <= 0;

    float bursts = 0;
    // The interval begins where the previous update's ended, so a burst is not passed over between
    // steps. Other module types are skipped here.
    for (std::size_t m = 0; m < record.modules.size(); ++m)
        if (TypeOf(record.modules[m]) == kEmissionBurst)
            bursts += EvaluateScalarInterval(SubValue(record.modules[m], 4), t - dt, t, record.moduleRandoms[m]);

    const Vec3 range = EvaluateVector(m_properties[kBatchJitter], t, 0);
    const float speed = EvaluateScalar(m_properties[kSpeed], t, 0);
    const float speedJitter = EvaluateScalar(m_properties[kSpeedJitter], t, 0);
    const Vec3 velocityJitter = EvaluateVector(m_properties[kVelocityJitter], t, 0);
    const Vec3 velocity = EvaluateVector(m_properties[kVelocity], t, 0);
    const Xfm<3, float>& frame = Pending();
    // With option 0 above 0, positions and births are stored relative to the emitter's position;
    // otherwise the subtraction below changes nothing.
    const Vec3 origin = Option(0) > 0 ? placed.position : Vec3{0, 0, 0};

    EmitBatches(
        amount, m_batches, m_remainder,
        [&](int count) {
            // Drawn once per call, so the particles of a batch share start point, outward
            // direction and base velocity, and differ only in speed and life.
            Vec3 centre;
            centre.x = JitterAngle(0, range.x);
            centre.y = JitterAngle(0, range.y);
            centre.z = JitterAngle(0, range.z);
            const ShapeSample sample = SampleShape(m_properties[kShape], centre, t);
            // The jittered centre is part of the sample and turns with the frame. The offset
            // already had its rotation, or was meant to have none, so it is added afterwards.
            const Vec3 start = VectorTimesMatrix3x3(sample.point, frame.basis) + frame.t + offset;
            const Vec3 outward = VectorTimesMatrix3x3(sample.outward, frame.basis);
            Vec3 base = velocity;
            // Drawn z, y, x like the shape samples; reordering changes the random sequence.
            base.z += RandomRange(-velocityJitter.z, velocityJitter.z);
            base.y += RandomRange(-velocityJitter.y, velocityJitter.y);
            base.x += RandomRange(-velocityJitter.x, velocityJitter.x);
            if (unrotated)
                MultiplyComponents(base, Vec3(base), placed.scale);
            else
                base = VectorTimesMatrix3x3(base, frame.basis);
            SpawnScratch& scratch = GetSpawnScratch();
            // Particles beyond kMaxBatchParticles are dropped from this batch, not carried over.
            count = std::min(count, kMaxBatchParticles);
            for (int i = 0; i < count; ++i) {
                // Speed jitter only adds: speed 5 with jitter 2 gives 5 to 7, while velocity
                // jitter goes both ways.
                const Vec3 v = outward * (RandomFloat(speedJitter) + speed) + base;
                scratch.velocities[i] = v;
                scratch.births[i] = start - origin;
                // Particles start one full step along their path: at speed 10 and dt 0.1 that is 1
                // unit from the birth point, which is kept separately.
                scratch.positions[i] = start + v * dt - origin;
                scratch.lives[i] = JitterLife(unlimited ? -1.0f : life, lifeJitter);
            }
            Pool()->Spawn(&record, count, life + lifeJitter, scratch.positions, scratch.velocities, scratch.lives,
                          scratch.births);
        },
        bursts);
}

}  // namespace Ostrel
