/*
 * Shares skeletons through the registry by Resource and rig index, opening the rig's record on a
 * miss and finding bones by the hash of their name.
 */
#include "Gfx/Rig/Rig.h"

#include "Win/Hash/Hash.h"
#include "Win/Os/Memory.h"

namespace Ostrel {

Rig::Rig(const Reference<Resource>& resource, std::uint32_t index)
    : CachedObject(&Rig::Destroy, this),
      m_resource(resource),
      m_index(index),
      m_record(RigRecord::Open(resource->GetBlock(), index))
{
}

Rig::~Rig() = default;

Reference<Rig> Rig::Get(const Reference<Resource>& resource, int rigIndex)
{
    const std::uint32_t index = std::uint32_t(rigIndex);
    return ResourceRegistry::Get<Rig>(
        CacheKind::Rig, HashWord(index) + resource->GetKey(),
        [&](const Rig& rig) { return rig.m_resource == resource && rig.m_index == index; },
        [&] { return new (AllocTag{"Rig"}) Rig(resource, index); });
}

int Rig::FindBone(const char* name) const
{
    return FindBoneById(HashFileName(name));
}

void Rig::Destroy(void* argument)
{
    Rig* rig = static_cast<Rig*>(argument);
    ResourceRegistry::Forget(CacheKind::Rig, rig);
    // This also drops the rig's reference to its Resource, which may destroy that too. Forget has
    // released the rig cache's lock by then, and the rig's registry user is still held.
    delete rig;
    ResourceRegistry::ReleaseObjectUser();
}

}  // namespace Ostrel
