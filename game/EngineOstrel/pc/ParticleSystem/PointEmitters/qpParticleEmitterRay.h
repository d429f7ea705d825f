/*
 * Declares an emitter that keeps its definition's fields as members, so they can be written back,
 * and adds only the fraction left over between updates.
 */
#pragma once
// Kind 0: particles at a rate from the emitter's origin along one direction.

#include "ParticleSystem/Emitter/qpParticleEmitterBase.h"
#include "ParticleSystem/PointEmitters/PointEmission.h"

namespace Ostrel {

class qpParticleEmitterRay : public qpParticleEmitterBase {
public:
    // The last pair of floats, the life, starts at byte 60 and ends at 68.
    static constexpr std::uint32_t kDefinitionSize = 68;

    explicit qpParticleEmitterRay(qpParticleManager* pool);

    std::uint32_t DefinitionSize() const override { return kDefinitionSize; }
    void WriteDefinition(std::uint8_t* definition) const override;
    void InitFromDefinition(const std::uint8_t* definition) override;

protected:
    void KindUpdate(float& elapsed, float dt) override;
    std::unique_ptr<qpParticleEmitterBase> NewOfKind(qpParticleManager* pool) const override;

private:
    std::uint32_t m_reserved[3] = {0, 0, 0};
    std::uint32_t m_rotationOrder = 0;
    float m_direction[2] = {0, 1};
    float m_reservedFloat = 0;
    float m_angles[2] = {0, 0};
    float m_rate[2] = {1000, 200};
    float m_speed[2] = {200, 50};
    float m_life[2] = {2, 1};
    // Without this carry, a rate giving less than one particle per update would lose its
    // fractions.
    float m_remainder = 0;
};

}  // namespace Ostrel
