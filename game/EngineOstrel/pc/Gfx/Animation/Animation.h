#pragma once
// A clip of a resource block: per-track channels sampled at a fixed rate, and named events at
// times. Shared through the registry per Resource and animation index (the index usually comes
// from Resource::FindAnimation); an animation keeps its Resource, so the record it reads stays
// loaded while it lives.

#include <cstdint>

#include "Gfx/Animation/AnimationRecord.h"
#include "Gfx/Resource/Resource.h"

namespace Ostrel {

class Animation : public CachedObject {
public:
    // The cached animation animationIndex of the Resource, made when there is none. Bad content
    // throws Ostrel::Exception naming the animation and file; nothing is cached then.
    static Reference<Animation> Get(const Reference<Resource>& resource, int animationIndex);

    // Seconds from the first frame to the last, (frames - 1) / rate; 0 for fewer than two frames.
    float GetDuration() const { return m_record.Duration(); }

    const AnimationRecord& GetRecord() const { return m_record; }
    std::uint32_t GetIndex() const { return m_index; }

    static void Destroy(void* animation);

    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

private:
    Animation(const Reference<Resource>& resource, std::uint32_t index);
    ~Animation();

    Reference<Resource> m_resource;
    std::uint32_t m_index;
    AnimationRecord m_record;
};

}  // namespace Ostrel
