#pragma once
// An emitter without pool that notes its id in a log when it is drawn.

#include <vector>

#include "ParticleSystem/Emitter/qpParticleEmitterBase.h"

class DrawProbe : public Ostrel::qpParticleEmitterBase {
public:
    DrawProbe(std::vector<int>& log, int id);
    std::uint32_t DefinitionSize() const override { return 0; }
    void WriteDefinition(std::uint8_t*) const override {}
    void InitFromDefinition(const std::uint8_t*) override {}
    void Draw() override { m_log.push_back(m_id); }

protected:
    void KindUpdate(float& elapsed, float dt) override { elapsed += dt; }
    std::unique_ptr<Ostrel::qpParticleEmitterBase> NewOfKind(Ostrel::qpParticleManager* pool) const override;

private:
    std::vector<int>& m_log;
    int m_id;
};
