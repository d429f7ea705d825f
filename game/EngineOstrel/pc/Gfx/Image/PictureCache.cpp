/*
 * Finds, links and unlinks shared pictures in hash buckets, each a list in the order of linking.
 * The three list methods take no lock themselves: Get and Destroy call them with the cache's lock
 * held.
 */
#include "Gfx/Image/PictureCache.h"

#include "Ostrel/core/Atomic.h"
#include "Win/Hash/Hash.h"

namespace Ostrel {

namespace {

}  // namespace

std::uint32_t PictureCache::KeyOf(const DataFile& file)
{
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(file.Data()));
    return HashLookup2(&address, sizeof address);
}

CachedPicture* PictureCache::Find(std::uint32_t key, const DataFile& file)
{
    for (CachedPicture* object = m_buckets[key & 0xFF].head; object != nullptr; object = object->next) {
        // The file comparison settles equal hashes. The increment comes last, so only a match
        // gains a reference; an object already at zero is passed over, and Get can then link a new
        // one for the same file beside it.
        if (object->key == key && !(object->file != file) && AtomicIncrementIfAboveZero(object->referenceCount))
            return object;
    }
    return nullptr;
}

void PictureCache::Link(CachedPicture* object)
{
    Bucket& bucket = m_buckets[object->key & 0xFF];
    object->previous = bucket.tail;
    object->next = nullptr;
    (bucket.tail != nullptr ? bucket.tail->next : bucket.head) = object;
    bucket.tail = object;
    ++m_live;
}

void PictureCache::Unlink(CachedPicture* object)
{
    Bucket& bucket = m_buckets[object->key & 0xFF];
    (object->previous != nullptr ? object->previous->next : bucket.head) = object->next;
    (object->next != nullptr ? object->next->previous : bucket.tail) = object->previous;
    --m_live;
}

unsigned PictureCache::LiveCount(SingletonHolder<PictureCache>& holder)
{
    const auto cache = holder.TryGet();
    // Without a cache there are no objects, and no lock to take.
    if (!cache)
        return 0;
    CriticalSection::Lock lock(cache->m_lock);
    return cache->m_live;
}

}  // namespace Ostrel
