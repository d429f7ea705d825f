#pragma once
// The registry that shares every loaded resource object: one cache per type, each a lock and
// buckets of doubly linked objects keyed by a 32-bit key. Asking twice for the same thing gives
// the same object with one more reference. The registry is made by its first user and lives
// while anyone uses it: each Get for the length of the call, each cached object for its life.
//
// A lookup takes a reference only from a count above zero: an object whose count has reached
// zero is being destroyed and is never handed out again; a Get that meets one makes a new
// object beside it.

#include <cstdint>
#include <utility>

#include "Ostrel/core/Counted.h"
#include "Ostrel/core/Reference.h"
#include "Ostrel/core/SingletonHolder.h"
#include "Win/Thread/CriticalSection.h"

namespace Ostrel {

// The counted header and registry links every cached object begins with.
struct CachedObject : CountedHeader {
    CachedObject(DestroyCallback destroyCallback, void* callbackArgument)
        : CountedHeader(destroyCallback, callbackArgument)
    {
    }

    std::uint32_t cacheKey = 0;
    CachedObject* next = nullptr;
    CachedObject* previous = nullptr;
};

enum class CacheKind { Resource, Model, Rig, BoundSkin, Animation, Mesh, Material };

class ResourceRegistry {
public:
    using Holder = SingletonHolder<ResourceRegistry>;

    static constexpr int kCacheCount = 7;

    // One user more of the registry, made when there is none.
    static Holder::Handle MakeRef();
    // A user of the registry when it exists.
    static Holder::Handle TryGet();

    // The cached object of the key that `matches` accepts, with one reference more; otherwise
    // `construct` () makes one (count 1) under the cache's lock, and it is cached. A constructor
    // that throws leaves nothing cached.
    template <class T, class Matches, class Construct>
    static Reference<T> Get(CacheKind kind, std::uint32_t key, Matches&& matches, Construct&& construct)
    {
        const Holder::Handle registry = MakeRef();
        Cache& cache = registry->CacheOf(kind);
        CriticalSection::Lock lock(cache.lock);
        for (CachedObject* object = cache.BucketOf(key).head; object != nullptr; object = object->next) {
            if (object->cacheKey == key && matches(*static_cast<T*>(object)) &&
                AtomicIncrementIfAboveZero(object->referenceCount))
                return Reference<T>::Adopt(static_cast<T*>(object));
        }
        T* made = construct();
        made->cacheKey = key;
        cache.Link(made);
        AddObjectUser();
        return Reference<T>::Adopt(made);
    }

    // The first cache step of a destroy callback: the object leaves its bucket. The caller then
    // frees it and calls ReleaseObjectUser.
    static void Forget(CacheKind kind, CachedObject* object);
    // Drops the registry user a cached object held.
    static void ReleaseObjectUser();

    // The objects in a cache; 0 when there is no registry.
    static unsigned LiveCount(CacheKind kind);

    ResourceRegistry();
    ~ResourceRegistry();
    ResourceRegistry(const ResourceRegistry&) = delete;
    ResourceRegistry& operator=(const ResourceRegistry&) = delete;

private:
    struct Bucket {
        CachedObject* head = nullptr;
        CachedObject* tail = nullptr;
    };

    struct Cache {
        CriticalSection lock;
        Bucket* buckets = nullptr;
        std::uint32_t mask = 0;
        unsigned live = 0;

        Bucket& BucketOf(std::uint32_t key) { return buckets[key & mask]; }
        void Link(CachedObject* object);
        void Unlink(CachedObject* object);
    };

    static void AddObjectUser();
    Cache& CacheOf(CacheKind kind) { return m_caches[static_cast<int>(kind)]; }

    Cache m_caches[kCacheCount];
};

}  // namespace Ostrel
