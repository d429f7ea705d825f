#pragma once
// One node of a running effect: a placement in the world, an emission window and the pool its
// particles go to. Kinds spawn from the pending placement and commit it with StorePrevious when
// their particles' record must follow them.

#include <cstdint>
#include <memory>

#include "ParticleSystem/Manager/qpParticleManager.h"
#include "Win/Math/Xfm.h"

namespace Ostrel {

class qpParticleEmitterBase : public qpPoolEmitter {
public:
    using Vec3 = Matrix<1, 3, float>;

    qpParticleEmitterBase(qpParticleManager* pool, std::uint32_t kindCode);
    ~qpParticleEmitterBase() override;
    qpParticleEmitterBase(const qpParticleEmitterBase&) = delete;
    qpParticleEmitterBase& operator=(const qpParticleEmitterBase&) = delete;

    // The kind's definition (kind code first), its size, and the same fields written back.
    virtual std::uint32_t DefinitionSize() const = 0;
    virtual void WriteDefinition(std::uint8_t* definition) const = 0;
    // Reads the definition, which must outlive the emitter, and activates the emitter.
    virtual void InitFromDefinition(const std::uint8_t* definition) = 0;

    void Tick(float dt) override;
    virtual int LiveParticleCount() const;
    virtual bool IsEndless() const { return m_duration <= 0; }
    // Draws the emitter's particles and their sub-effects through its pool.
    void Draw() override;
    void PropagateVisibility() override;
    std::unique_ptr<qpPoolEmitter> CloneTree() const override;

    // Not while active inside its window, nor while particles of limited life it spawned live;
    // its particles of unlimited life end with its emission.
    bool IsFinished() const override;

    void SetTransform(const Xfm<3, float>& transform);
    void SetPosition(const Vec3& position) override;
    void SetRotation(const Quaternion& rotation);
    void SetScale(const Vec3& scale);
    // The pending placement becomes the committed one.
    void StorePrevious();
    // Restarts the window from 0 when on; stops emission at once when off.
    void Activate(bool on) override;

    // Options 1 to 4 (index 0 to 3) and the depth offset (option 5).
    void SetOption(int index, std::int32_t value) { m_state.options[index] = value; }
    std::int32_t Option(int index) const { return m_state.options[index]; }
    void SetDepthOffset(float offset) { m_state.depthOffset = offset; }
    void SetDuration(float seconds) { m_duration = seconds; }
    float Duration() const { return m_duration; }
    void SetVisible(bool visible) override { m_state.visible = visible; }
    bool IsVisible() const override { return m_state.visible; }

    // The named effect (an index into the bank's effects, -1 none) whose clone every particle
    // carries, until SetSubEffect gives the template built from it.
    int SubEffectIndex() const { return m_subEffectIndex; }
    void SetSubEffectIndex(int index) { m_subEffectIndex = index; }
    void SetSubEffect(std::unique_ptr<qpParticleEmitterBase> subEffect);
    const qpParticleEmitterBase* SubEffect() const { return m_subEffect.get(); }

    const std::uint8_t* Definition() const { return m_definition; }
    // The effect's name on the root emitter of an effect, else null.
    const char* Name() const { return m_name; }
    void SetName(const char* name) { m_name = name; }

    std::uint32_t KindCode() const { return m_kindCode; }
    qpParticleManager* Pool() const { return m_pool; }
    EmitterRecord* Record() const { return m_record; }
    const qpEmitterState& Committed() const { return m_state; }
    const Xfm<3, float>& Pending() const { return m_pending; }
    const Vec3& PendingScale() const { return m_pendingScale; }
    const Quaternion& PendingRotation() const { return m_pendingRotation; }
    bool IsActive() const { return m_active; }
    float Elapsed() const { return m_state.elapsed; }
    // Emitters that play others (combos, beams) keep their children's clocks.
    void SetElapsed(float seconds) { m_state.elapsed = seconds; }
    // A parent's own update of the child, outside the child's tick.
    void UpdateKind(float& elapsed, float dt) { KindUpdate(elapsed, dt); }

protected:
    // Adds dt to elapsed and spawns into the pool.
    virtual void KindUpdate(float& elapsed, float dt) = 0;
    // A new emitter of the same kind on the pool, not yet initialised.
    virtual std::unique_ptr<qpParticleEmitterBase> NewOfKind(qpParticleManager* pool) const = 0;
    void SetDefinition(const std::uint8_t* definition) { m_definition = definition; }
    // The active flag alone, the window's clock kept.
    void SetActiveFlag(bool active) { m_active = active; }
    // StorePrevious, with the committed position given.
    void StorePrevious(const Vec3& position);

private:
    bool InsideWindow() const { return m_duration <= 0 || m_state.elapsed <= m_duration; }

    qpParticleManager* m_pool;
    std::uint32_t m_kindCode;
    const std::uint8_t* m_definition = nullptr;
    const char* m_name = nullptr;
    int m_subEffectIndex = -1;
    std::unique_ptr<qpParticleEmitterBase> m_subEffect;
    qpEmitterState m_state;
    // The record of an emitter without a pool is its own.
    std::unique_ptr<EmitterRecord> m_ownRecord;
    EmitterRecord* m_record;
    // Basis rows scaled by the pending scale; translation = pending position.
    Xfm<3, float> m_pending;
    Quaternion m_pendingRotation{0, 0, 0, 1};
    Vec3 m_pendingScale{1, 1, 1};
    bool m_active = true;
    float m_duration = 0;
};

}  // namespace Ostrel
