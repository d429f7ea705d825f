#pragma once
// One node of a running effect: a placement in the world, an emission window and the pool its
// particles go to. Kinds spawn from the pending placement and commit it with StorePrevious when
// their particles' record must follow them.

#include <cstdint>
#include <memory>

#include "ParticleSystem/Manager/qpParticleManager.h"
#include "Win/Math/Xfm.h"

namespace Ostrel {

class qpParticleEmitterBase {
public:
    using Vec3 = Matrix<1, 3, float>;

    qpParticleEmitterBase(qpParticleManager* pool, std::uint32_t kindCode);
    virtual ~qpParticleEmitterBase();
    qpParticleEmitterBase(const qpParticleEmitterBase&) = delete;
    qpParticleEmitterBase& operator=(const qpParticleEmitterBase&) = delete;

    virtual void Tick(float dt);
    virtual int LiveParticleCount() const;
    virtual bool IsEndless() const { return m_duration <= 0; }

    // Not while active inside its window, nor while a frame counted particles of it; a stopped
    // emitter does not wait for particles of unlimited life, which end with it.
    bool IsFinished() const;

    void SetTransform(const Xfm<3, float>& transform);
    void SetPosition(const Vec3& position);
    void SetRotation(const Quaternion& rotation);
    void SetScale(const Vec3& scale);
    // The pending placement becomes the committed one.
    void StorePrevious();
    // Restarts the window from 0 when on; stops emission at once when off.
    void Activate(bool on);

    // Options 1 to 4 (index 0 to 3) and the depth offset (option 5).
    void SetOption(int index, std::int32_t value) { m_state.options[index] = value; }
    std::int32_t Option(int index) const { return m_state.options[index]; }
    void SetDepthOffset(float offset) { m_state.depthOffset = offset; }
    void SetDuration(float seconds) { m_duration = seconds; }
    void SetVisible(bool visible) { m_state.visible = visible; }

    std::uint32_t KindCode() const { return m_kindCode; }
    qpParticleManager* Pool() const { return m_pool; }
    EmitterRecord* Record() const { return m_record; }
    const qpEmitterState& Committed() const { return m_state; }
    const Xfm<3, float>& Pending() const { return m_pending; }
    const Vec3& PendingScale() const { return m_pendingScale; }
    const Quaternion& PendingRotation() const { return m_pendingRotation; }
    bool IsActive() const { return m_active; }
    float Elapsed() const { return m_state.elapsed; }

protected:
    // Adds dt to elapsed and spawns into the pool.
    virtual void KindUpdate(float& elapsed, float dt) = 0;

private:
    bool InsideWindow() const { return m_duration <= 0 || m_state.elapsed <= m_duration; }

    qpParticleManager* m_pool;
    std::uint32_t m_kindCode;
    qpEmitterState m_state;
    // The record of an emitter without a pool is its own.
    std::unique_ptr<EmitterRecord> m_ownRecord;
    EmitterRecord* m_record;
    // Basis rows scaled by the pending scale; translation = pending position.
    Xfm<3, float> m_pending;
    Quaternion m_pendingRotation{0, 0, 0, 1};
    Vec3 m_pendingScale{1, 1, 1};
    bool m_active = true;
    bool m_stopped = false;
    float m_duration = 0;
};

}  // namespace Ostrel
