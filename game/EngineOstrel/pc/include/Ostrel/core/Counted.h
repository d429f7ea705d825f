#pragma once
// Counted engine objects. An object handed out through Ostrel::Reference<T> begins with the
// counted header {count, destroy callback, callback argument}; the count changes only by
// interlocked operations, so handles may be copied and released on any thread, and the release
// that brings it to 0 calls the callback (on its own thread), which frees the object.
//
// A few kinds that only the game thread touches keep a plain count as their first word
// instead (Ostrel::PlainCounted); their Part names their release function, and they give
// Reference<T> their pair by specialising Ostrel::ReferenceCounting<T> (Ostrel/core/Reference.h).

#include <cstdint>

#include "Ostrel/core/Atomic.h"

namespace Ostrel {

struct CountedHeader {
    using DestroyCallback = void (*)(void* argument);

    // The count starts at 1, the creator's.
    CountedHeader(DestroyCallback destroyCallback, void* callbackArgument)
        : referenceCount(1),
          destroy(destroyCallback),
          argument(callbackArgument)
    {
    }

    LONG referenceCount;
    DestroyCallback destroy;
    void* argument;
};

inline void AddReference(CountedHeader* object)
{
    AtomicIncrement(object->referenceCount);
}

// Nothing touches the object after the callback.
inline void ReleaseReference(CountedHeader* object)
{
    if (AtomicDecrement(object->referenceCount) == 0) {
        object->destroy(object->argument);
    }
}

struct PlainCounted {
    std::uint32_t referenceCount = 1;
};

template <class T>
T* AddRefCounted(T* object)
{
    ++static_cast<PlainCounted*>(object)->referenceCount;
    return object;
}

}  // namespace Ostrel
