/*
 * Holds the single registry and the bucket lists of its caches. Link and Unlink take no lock
 * themselves: Get and Forget call them with the cache's lock held, which also guards the live
 * count.
 */
#include "Gfx/Resource/ResourceRegistry.h"

#include "Ostrel/core/Atomic.h"
#include "Win/Os/Memory.h"

namespace Ostrel {
namespace {

// Initialised at compile time, so it is ready even for code that runs during static construction.
constinit ResourceRegistry::Holder s_registry;

// Buckets per cache, in the order of CacheKind.
constexpr std::uint32_t kBucketCounts[ResourceRegistry::kCacheCount] = {1024, 1024, 256, 512, 2048, 1024, 1024};

}  // namespace

ResourceRegistry::Holder::Handle ResourceRegistry::MakeRef()
{
    return s_registry.Get();
}

ResourceRegistry::Holder::Handle ResourceRegistry::TryGet()
{
    return s_registry.TryGet();
}

ResourceRegistry::ResourceRegistry()
{
    for (int i = 0; i < kCacheCount; ++i) {
        m_caches[i].buckets = new (AllocTag{"ResourceRegistry"}) Bucket[kBucketCounts[i]];
        // The bucket counts are powers of two, so the mask acts as a remainder: with 256 buckets
        // the mask is 255, and key 300 lands in bucket 44.
        m_caches[i].mask = kBucketCounts[i] - 1;
    }
}

ResourceRegistry::~ResourceRegistry()
{
    for (int i = kCacheCount - 1; i >= 0; --i)
        delete[] m_caches[i].buckets;
}

void ResourceRegistry::Cache::Link(CachedObject* object)
{
    Bucket& bucket = BucketOf(object->cacheKey);
    object->previous = bucket.tail;
    object->next = nullptr;
    (bucket.tail != nullptr ? bucket.tail->next : bucket.head) = object;
    bucket.tail = object;
    ++live;
}

void ResourceRegistry::Cache::Unlink(CachedObject* object)
{
    // The key must be the one the object was linked under, or the wrong bucket's ends would be
    // changed.
    Bucket& bucket = BucketOf(object->cacheKey);
    (object->previous != nullptr ? object->previous->next : bucket.head) = object->next;
    (object->next != nullptr ? object->next->previous : bucket.tail) = object->previous;
    object->next = object->previous = nullptr;
    --live;
}

void ResourceRegistry::AddObjectUser()
{
    s_registry.Acquire();
}

void ResourceRegistry::ReleaseObjectUser()
{
    s_registry.Release();
}

void ResourceRegistry::Forget(CacheKind kind, CachedObject* object)
{
    // The object's own user keeps the registry alive here.
    const Holder::Handle registry = TryGet();
    Cache& cache = registry->CacheOf(kind);
    // Declared after the registry handle, so the lock is released first, while the registry that
    // contains it still exists.
    CriticalSection::Lock lock(cache.lock);
    cache.Unlink(object);
}

unsigned ResourceRegistry::LiveCount(CacheKind kind)
{
    const Holder::Handle registry = TryGet();
    if (!registry)
        return 0;
    Cache& cache = registry->CacheOf(kind);
    CriticalSection::Lock lock(cache.lock);
    return cache.live;
}

}  // namespace Ostrel
