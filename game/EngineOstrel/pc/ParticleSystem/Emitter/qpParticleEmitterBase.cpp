/*
 * Common part of the emitters that feed a particle pool. The transform setters change pending
 * values, and StorePrevious copies them into m_state, the state shared with the pool through its
 * address. Tick runs the kind's update while the emitter is active and inside its window. An
 * emitter without a pool keeps a record of its own, and its Tick, Draw and PropagateVisibility
 * pass nothing on.
 */
#include "ParticleSystem/Emitter/qpParticleEmitterBase.h"

#include <cmath>

#include "Win/Hash/Random.h"
#include "Win/Math/Quaternion.h"

namespace Ostrel {

namespace {

using Vec3 = Matrix<1, 3, float>;

Vec3 Row(const Matrix<3, 3, float>& m, int row)
{
    return {m.m[row][0], m.m[row][1], m.m[row][2]};
}

void SetRow(Matrix<3, 3, float>& m, int row, const Vec3& v)
{
    m.m[row][0] = v.x, m.m[row][1] = v.y, m.m[row][2] = v.z;
}

float Determinant(const Matrix<3, 3, float>& b)
{
    return b.m[0][0] * (b.m[1][1] * b.m[2][2] - b.m[1][2] * b.m[2][1]) -
           b.m[0][1] * (b.m[1][0] * b.m[2][2] - b.m[1][2] * b.m[2][0]) +
           b.m[0][2] * (b.m[1][0] * b.m[2][1] - b.m[1][1] * b.m[2][0]);
}

float Component(const Vec3& v, int i)
{
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

}  // namespace

// m_record is set on both paths. The address of m_state is handed out here, so the emitter must
// stay where it is in memory.
qpParticleEmitterBase::qpParticleEmitterBase(qpParticleManager* pool, std::uint32_t kindCode)
    : m_pool(pool),
      m_kindCode(kindCode)
{
    m_pending.Identity();
    if (pool != nullptr) {
        m_record = pool->AttachEmitter(&m_state);
    } else {
        m_ownRecord = std::make_unique<EmitterRecord>();
        m_ownRecord->emitter = &m_state;
        m_record = m_ownRecord.get();
    }
}

qpParticleEmitterBase::~qpParticleEmitterBase()
{
    // Clears the template pointer in m_state before the pool handles the detach.
    SetSubEffect(nullptr);
    if (m_pool != nullptr)
        m_pool->DetachEmitter(m_record, true);
}

void qpParticleEmitterBase::Tick(float dt)
{
    if (m_pool != nullptr) {
        if (m_active && InsideWindow())
            KindUpdate(m_state.elapsed, dt);
        else if (m_pool->LiveCount() > 0)
            StorePrevious();
    }
    // Tested again, not reused from above, because KindUpdate runs in between and may change what
    // the test reads.
    m_state.emitting = m_active && InsideWindow();
}

void qpParticleEmitterBase::Draw()
{
    if (m_pool != nullptr)
        m_pool->Draw(m_record);
}

void qpParticleEmitterBase::PropagateVisibility()
{
    if (m_pool != nullptr)
        m_pool->PropagateVisibility(m_record);
}

std::unique_ptr<qpPoolEmitter> qpParticleEmitterBase::CloneTree() const
{
    // Rebuilds from the definition on the same pool; the current transform, elapsed time and
    // active flag are not copied here.
    std::unique_ptr<qpParticleEmitterBase> clone = NewOfKind(m_pool);
    clone->InitFromDefinition(m_definition);
    return clone;
}

void qpParticleEmitterBase::SetSubEffect(std::unique_ptr<qpParticleEmitterBase> subEffect)
{
    m_subEffect = std::move(subEffect);
    // m_state holds a bare pointer to the owned object, so the two must change together.
    m_state.subEffectTemplate = m_subEffect.get();
}

int qpParticleEmitterBase::LiveParticleCount() const
{
    return m_pool != nullptr ? m_pool->LiveCount() : 0;
}

bool qpParticleEmitterBase::IsFinished() const
{
    if (m_active && InsideWindow())
        return false;
    // Counted in the pool, not by the quads of the last frame: a burst's particles are spawned
    // before any frame has counted them, and hidden particles count no quads while they live.
    // Particles of unlimited life die with the emission.
    return m_pool == nullptr || m_pool->LimitedLifeCountOf(m_record) == 0;
}

void qpParticleEmitterBase::SetTransform(const Xfm<3, float>& transform)
{
    m_pending = transform;
    Quaternion rotation = QuaternionFromMatrix(transform.basis);
    const float length = std::sqrt(rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z +
                                   rotation.w * rotation.w);
    m_pendingRotation = {rotation.x / length, rotation.y / length, rotation.z / length, rotation.w / length};
    const Matrix<3, 3, float>& basis = transform.basis;
    m_pendingScale = {Length(Row(basis, 0)), Length(Row(basis, 1)), Length(Row(basis, 2))};
    // Row lengths are never negative, so mirroring shows only in the determinant. The x scale
    // takes the sign whichever axis is mirrored: a diagonal of 2, 3, -4 gives the scale -2, 3, 4.
    if (Determinant(transform.basis) < 0)
        m_pendingScale.x = -m_pendingScale.x;
}

void qpParticleEmitterBase::SetPosition(const Vec3& position)
{
    m_pending.t = position;
}

void qpParticleEmitterBase::SetRotation(const Quaternion& rotation)
{
    m_pendingRotation = rotation;
    m_pending.basis = QuaternionToMatrix(rotation);
    // The new basis is pure rotation, so the pending scale has to be multiplied back into its
    // rows.
    for (int row = 0; row < 3; ++row) {
        const Vec3 r = Row(m_pending.basis, row);
        const float s = Component(m_pendingScale, row);
        SetRow(m_pending.basis, row, {r.x * s, r.y * s, r.z * s});
    }
}

void qpParticleEmitterBase::SetScale(const Vec3& scale)
{
    Matrix<3, 3, float> identity;
    identity.Identity();
    for (int row = 0; row < 3; ++row) {
        Vec3 r = Row(m_pending.basis, row);
        const float old = Component(m_pendingScale, row);
        // Divides the old scale out before applying the new one: row (2, 0, 0) with old scale 2
        // and new scale 3 becomes (1, 0, 0), then (3, 0, 0). A scale near zero leaves no direction
        // to recover, so the identity row stands in.
        if (std::fabs(old) > 0.001f)
            r = {r.x / old, r.y / old, r.z / old};
        else
            r = Row(identity, row);
        const float s = Component(scale, row);
        SetRow(m_pending.basis, row, {r.x * s, r.y * s, r.z * s});
    }
    // Set after the loop, which still needs the old scale.
    m_pendingScale = scale;
}

void qpParticleEmitterBase::StorePrevious()
{
    m_state.position = m_pending.t;
    m_state.scale = m_pendingScale;
    m_state.rotation = m_pendingRotation;
}

void qpParticleEmitterBase::StorePrevious(const Vec3& position)
{
    StorePrevious();
    // Overrides the position just copied; the pending position stays as it was.
    m_state.position = position;
}

void qpParticleEmitterBase::Activate(bool on)
{
    // Elapsed time restarts on switching off as well as on, while a new random byte from 0 to 255
    // is drawn only on switching on.
    m_state.elapsed = 0;
    m_active = on;
    m_state.emitting = on;
    if (on && m_record != nullptr)
        m_record->randomByte = static_cast<std::uint8_t>(Random() % 256);
}

}  // namespace Ostrel
