/*
 * Keeps a shared renderer's user totals and empties its per-frame quad count and draw list.
 */
#include "ParticleSystem/Renderer/qpParticleRendererBase.h"

namespace Ostrel {

void qpParticleRendererBase::AddUser(std::uint32_t capacity)
{
    m_userCapacity += capacity;
    ++m_userCount;
}

void qpParticleRendererBase::RemoveUser(std::uint32_t capacity)
{
    // Must be the capacity given to AddUser, or the unsigned total drifts or wraps.
    m_userCapacity -= capacity;
    --m_userCount;
}

void qpParticleRendererBase::ClearFrame()
{
    m_quadsUsed = 0;
    m_drawList.clear();
}

}  // namespace Ostrel
