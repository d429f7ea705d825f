/*
 * Shares one Animation per resource and index through the registry. Get finds or builds it, and
 * Destroy, the callback given to CachedObject, takes it out of the registry and deletes it.
 */
#include "Gfx/Animation/Animation.h"

#include "Win/Hash/Hash.h"
#include "Win/Os/Memory.h"

namespace Ostrel {

Animation::Animation(const Reference<Resource>& resource, std::uint32_t index)
    : CachedObject(&Animation::Destroy, this),
      m_resource(resource),
      m_index(index),
      m_record(AnimationRecord::Open(resource->GetBlock(), index))
{
}

Animation::~Animation() = default;

Reference<Animation> Animation::Get(const Reference<Resource>& resource, int animationIndex)
{
    const std::uint32_t index = std::uint32_t(animationIndex);
    // The key is a sum that different pairs can share, so the match compares the resource and the
    // index themselves.
    return ResourceRegistry::Get<Animation>(
        CacheKind::Animation, HashWord(index) + resource->GetKey(),
        [&](const Animation& animation) { return animation.m_resource == resource && animation.m_index == index; },
        [&] { return new (AllocTag{"Animation"}) Animation(resource, index); });
}

void Animation::Destroy(void* argument)
{
    Animation* animation = static_cast<Animation*>(argument);
    // Forgotten before the delete, so the registry does not keep a pointer to freed memory.
    ResourceRegistry::Forget(CacheKind::Animation, animation);
    delete animation;
    ResourceRegistry::ReleaseObjectUser();
}

}  // namespace Ostrel
