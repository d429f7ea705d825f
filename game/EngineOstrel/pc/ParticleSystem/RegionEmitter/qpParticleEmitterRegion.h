#pragma once
// Kind 3: particles at a rate from points sampled in or on a shape placed at an offset from the
// emitter, with every parameter a property value over the emitter's age. Its modules live in its
// pool record: the region reads the emission bursts, the pool applies the rest to the particles.

#include <array>

#include "ParticleSystem/Emitter/qpParticleEmitterBase.h"

namespace Ostrel {

class qpParticleEmitterRegion : public qpParticleEmitterBase {
public:
    static constexpr int kPropertyCount = 12;

    explicit qpParticleEmitterRegion(qpParticleManager* pool);

    std::uint32_t DefinitionSize() const override;
    void WriteDefinition(std::uint8_t* definition) const override;
    void InitFromDefinition(const std::uint8_t* definition) override;
    void Activate(bool on) override;

    // The modules, as sub-items of an editor.
    int SubItemCount() const { return static_cast<int>(Record()->modules.size()); }
    bool RemoveSubItem(int index);
    bool MoveSubItem(int index, int delta);

    // The fraction of a particle carried to the next update.
    float Remainder() const { return m_remainder; }

protected:
    void KindUpdate(float& elapsed, float dt) override;
    std::unique_ptr<qpParticleEmitterBase> NewOfKind(qpParticleManager* pool) const override;

private:
    // The property records, then the modules.
    std::vector<const std::uint8_t*> Records() const;

    std::uint32_t m_batches = 1;
    std::array<const std::uint8_t*, kPropertyCount> m_properties{};
    float m_remainder = 0;
    bool m_starting = false;
};

}  // namespace Ostrel
