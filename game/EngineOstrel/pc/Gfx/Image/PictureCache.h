#pragma once
// The caches of images and of anims: 256 buckets of doubly linked objects under one lock, made
// on first use and held by every cached object. An object is keyed by a hash of the address of
// its file's data and matches a request for the same data-file entry. A lookup takes a
// reference only from a count above zero, so an object being destroyed never comes back.

#include <cstdint>

#include "Ostrel/core/Counted.h"
#include "Ostrel/core/Reference.h"
#include "Ostrel/core/SingletonHolder.h"
#include "Win/DataFile/DataFile.h"
#include "Win/Thread/CriticalSection.h"

namespace Ostrel {

struct CachedPicture : CountedHeader {
    CachedPicture(DestroyCallback destroy, void* argument, const DataFile& file, std::uint32_t key)
        : CountedHeader(destroy, argument),
          key(key),
          file(file)
    {
    }

    std::uint32_t key;
    CachedPicture* next = nullptr;
    CachedPicture* previous = nullptr;
    // Keeps the file's bytes loaded. Data-file handles count their file without interlocking,
    // so every copy and release of this one happens under the cache's lock.
    DataFile file;
};

class PictureCache {
public:
    static constexpr unsigned kBuckets = 256;

    // The hash of the whole address of the file's data.
    static std::uint32_t KeyOf(const DataFile& file);

    // The object of that file with a reference added, made by `make` (given the key) when none
    // is cached; nothing is cached when it throws.
    template <class T, class Make>
    static Reference<T> Get(SingletonHolder<PictureCache>& holder, const DataFile& file, Make make)
    {
        const auto cache = holder.Get();
        const std::uint32_t key = KeyOf(file);
        CriticalSection::Lock lock(cache->m_lock);
        if (CachedPicture* found = cache->Find(key, file))
            return Reference<T>::Adopt(static_cast<T*>(found));
        T* made = make(key);
        cache->Link(made);
        holder.Acquire();
        return Reference<T>::Adopt(made);
    }

    // From an object's destroy callback: unlinks it and drops its file under the lock, then
    // frees it and the cache user it held.
    template <class T>
    static void Destroy(SingletonHolder<PictureCache>& holder, T* object)
    {
        {
            const auto cache = holder.TryGet();
            CriticalSection::Lock lock(cache->m_lock);
            cache->Unlink(object);
            object->file.Reset();
        }
        delete object;
        holder.Release();
    }

    // Objects cached now (for tests and tools).
    static unsigned LiveCount(SingletonHolder<PictureCache>& holder);

private:
    struct Bucket {
        CachedPicture* head = nullptr;
        CachedPicture* tail = nullptr;
    };

    CachedPicture* Find(std::uint32_t key, const DataFile& file);
    void Link(CachedPicture* object);
    void Unlink(CachedPicture* object);

    CriticalSection m_lock;
    Bucket m_buckets[kBuckets];
    unsigned m_live = 0;
};

}  // namespace Ostrel
