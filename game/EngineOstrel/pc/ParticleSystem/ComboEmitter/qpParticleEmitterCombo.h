#pragma once
// Kind 5: plays up to eight child emitters of any kind as one effect. The children share one
// placement (the combo's, moved by an offset, a rotation and a scale, each jittered anew at every
// start), start after delays of their own, stop together and draw deepest first.

#include <cstdint>
#include <memory>
#include <vector>

#include "ParticleSystem/Emitter/qpParticleEmitterBase.h"

namespace Ostrel {

class qpParticleEmitterCombo : public qpParticleEmitterBase {
public:
    static constexpr int kMaxChildren = 8;

    // A child a bank names, for the particle system to create and add.
    struct DeferredChild {
        int effect;
        float delay;
        float depthOffset;
    };

    // Combos have no pool of their own; the factory's pool is not used.
    explicit qpParticleEmitterCombo(qpParticleManager* pool = nullptr);
    ~qpParticleEmitterCombo() override;

    std::uint32_t DefinitionSize() const override;
    // Children are written in the form that holds emitters: each slot's word is the child's
    // place + 1 (0 for an empty slot), standing in for the emitter.
    void WriteDefinition(std::uint8_t* definition) const override;
    // Reads a bank's form, whose children are left for the particle system (DeferredChildren);
    // a definition of the other form brings no children, as its emitters cannot be reached.
    void InitFromDefinition(const std::uint8_t* definition) override;

    void Tick(float dt) override;
    int LiveParticleCount() const override;
    bool IsEndless() const override;
    void PropagateVisibility() override;
    void Draw() override;
    std::unique_ptr<qpPoolEmitter> CloneTree() const override;

    // At most kMaxChildren children in all: one more throws, and an owned child refused so is
    // deleted. A child that is active starts running at once; any other waits for its delay
    // (seconds of the combo's elapsed time).
    void AddChild(qpParticleEmitterBase* child, float delay, float depthOffset, bool owned);
    void AddChild(std::unique_ptr<qpParticleEmitterBase> child, float delay, float depthOffset);
    // Stops every running child (a combo's own children too) and queues it for the next start.
    void StopChildren();

    const std::vector<DeferredChild>& DeferredChildren() const { return m_deferred; }
    int ChildCount() const { return static_cast<int>(m_children.size()); }
    qpParticleEmitterBase& Child(int place) const { return *m_children[place].emitter; }
    bool IsRunning(int place) const;
    // The jitter the last start drew.
    const Vec3& PositionJitter() const { return m_positionJitterDrawn; }
    const Vec3& ScaleJitter() const { return m_scaleJitterDrawn; }

protected:
    void KindUpdate(float& elapsed, float dt) override;
    std::unique_ptr<qpParticleEmitterBase> NewOfKind(qpParticleManager* pool) const override;

private:
    struct ChildPlace {
        qpParticleEmitterBase* emitter;
        std::unique_ptr<qpParticleEmitterBase> owned;
        float keptElapsed;
        float delay;
        float depthOffset;
    };
    struct Placement {
        Vec3 position;
        Quaternion rotation;
        Vec3 scale;
    };

    void DrawJitter();
    Placement ChildPlacement() const;
    void Place(ChildPlace& child, const Placement& placement) const;
    void CopyVisibility(qpParticleEmitterBase& child) const;
    void SetChildDepth(ChildPlace& child) const;

    Vec3 m_offset{0, 0, 0};
    Vec3 m_positionJitter{0, 0, 0};
    Vec3 m_positionJitterDrawn{0, 0, 0};
    Quaternion m_rotation{0, 0, 0, 1};
    Vec3 m_rotationJitter{0, 0, 0};
    Quaternion m_rotationJitterDrawn{0, 0, 0, 1};
    Vec3 m_scale{1, 1, 1};
    Vec3 m_scaleJitter{0, 0, 0};
    Vec3 m_scaleJitterDrawn{0, 0, 0};
    std::uint32_t m_scaleLock = 0;
    std::vector<ChildPlace> m_children;
    std::vector<std::uint8_t> m_running;
    std::vector<std::uint8_t> m_pending;
    std::vector<DeferredChild> m_deferred;
    bool m_wasActive = false;
};

}  // namespace Ostrel
