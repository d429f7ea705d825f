#pragma once
// The process-wide texture cache: 256 buckets of doubly linked textures under one lock, made
// on first use. Every texture holds one user of it, so it lives while any texture does.

#include "Gx/Texture/Texture.h"
#include "Ostrel/core/SingletonHolder.h"
#include "Win/Thread/CriticalSection.h"

namespace Ostrel {

class TextureCache {
public:
    using Holder = SingletonHolder<TextureCache>;

    // One user more of the cache, made on first use.
    static Holder::Handle MakeRef();

    static constexpr unsigned kBuckets = 256;

    struct Bucket {
        Texture* head = nullptr;
        Texture* tail = nullptr;
    };

    CriticalSection lock;
    Bucket buckets[kBuckets];
    unsigned liveTextures = 0;

    void Link(Texture* texture)
    {
        Bucket& bucket = buckets[texture->m_key & 0xFF];
        texture->m_previous = bucket.tail;
        texture->m_next = nullptr;
        (bucket.tail != nullptr ? bucket.tail->m_next : bucket.head) = texture;
        bucket.tail = texture;
        ++liveTextures;
    }

    void Unlink(Texture* texture)
    {
        Bucket& bucket = buckets[texture->m_key & 0xFF];
        (texture->m_previous != nullptr ? texture->m_previous->m_next : bucket.head) = texture->m_next;
        (texture->m_next != nullptr ? texture->m_next->m_previous : bucket.tail) = texture->m_previous;
        --liveTextures;
    }
};

}  // namespace Ostrel
