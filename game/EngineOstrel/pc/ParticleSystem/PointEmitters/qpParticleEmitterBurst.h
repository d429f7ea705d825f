#pragma once
// Kind 2: a fixed number of particles in one update, in batches that each leave the emitter's
// point (plus its scaled offset) in a direction of their own, then nothing until it is activated
// again.

#include "ParticleSystem/Emitter/qpParticleEmitterBase.h"
#include "ParticleSystem/PointEmitters/PointEmission.h"

namespace Ostrel {

class qpParticleEmitterBurst : public qpParticleEmitterBase {
public:
    static constexpr std::uint32_t kDefinitionSize = 96;

    explicit qpParticleEmitterBurst(qpParticleManager* pool);

    std::uint32_t DefinitionSize() const override { return kDefinitionSize; }
    void WriteDefinition(std::uint8_t* definition) const override;
    void InitFromDefinition(const std::uint8_t* definition) override;

protected:
    void KindUpdate(float& elapsed, float dt) override;
    std::unique_ptr<qpParticleEmitterBase> NewOfKind(qpParticleManager* pool) const override;

private:
    std::uint32_t m_batches = 1;
    Vec3 m_offset{0, 0, 0};
    DirectionSettings m_direction = kDefaultDirection;
    std::uint32_t m_count = 100;
    float m_speed[2] = {200, 50};
    float m_life[2] = {1, 0};
};

}  // namespace Ostrel
