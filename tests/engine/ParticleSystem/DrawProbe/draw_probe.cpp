/*
 * Builds probes without a pool; a new one of the kind shares the first one's log and id.
 */
#include "engine/ParticleSystem/DrawProbe/draw_probe.h"

DrawProbe::DrawProbe(std::vector<int>& log, int id) : qpParticleEmitterBase(nullptr, 0), m_log(log), m_id(id) {}

std::unique_ptr<Ostrel::qpParticleEmitterBase> DrawProbe::NewOfKind(Ostrel::qpParticleManager*) const
{
    return std::make_unique<DrawProbe>(m_log, m_id);
}
