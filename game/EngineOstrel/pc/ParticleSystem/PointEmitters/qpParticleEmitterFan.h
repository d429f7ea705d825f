#pragma once
// Kind 1: particles at a rate, in batches that each leave a jittered point near the emitter in a
// direction of their own, fanned by the spread.

#include "ParticleSystem/Emitter/qpParticleEmitterBase.h"
#include "ParticleSystem/PointEmitters/PointEmission.h"

namespace Ostrel {

class qpParticleEmitterFan : public qpParticleEmitterBase {
public:
    static constexpr std::uint32_t kDefinitionSize = 116;

    explicit qpParticleEmitterFan(qpParticleManager* pool);

    std::uint32_t DefinitionSize() const override { return kDefinitionSize; }
    void WriteDefinition(std::uint8_t* definition) const override;
    void InitFromDefinition(const std::uint8_t* definition) override;
    // The fraction of a particle carried to the next update.
    float Remainder() const { return m_remainder; }

protected:
    void KindUpdate(float& elapsed, float dt) override;
    std::unique_ptr<qpParticleEmitterBase> NewOfKind(qpParticleManager* pool) const override;

private:
    std::uint32_t m_batches = 1;
    Vec3 m_offset{0, 0, 0};
    Vec3 m_jitter{0, 0, 0};
    DirectionSettings m_direction = kDefaultDirection;
    float m_rate[2] = {1000, 200};
    float m_speed[2] = {200, 50};
    float m_life[2] = {2, 1};
    float m_remainder = 0;
};

}  // namespace Ostrel
