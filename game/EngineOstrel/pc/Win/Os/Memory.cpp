#include "Win/Os/Memory.h"

#include <cstring>
#include <new>

namespace Ostrel {

void* TaggedNew(std::size_t size, const char*)
{
    // The nothrow form so that a sanitizer build may hand back null instead of aborting;
    // the caller sees std::bad_alloc either way.
    void* block = ::operator new(size, std::nothrow);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void TaggedDelete(void* block, const char*) noexcept
{
    ::operator delete(block);
}

void Free(void* block) noexcept
{
    ::operator delete(block);
}

// An empty range may come with null pointers, which the C library's versions do not allow.
void ZeroMemory(void* p, std::size_t n)
{
    if (n != 0)
        std::memset(p, 0, n);
}

void CopyMemory(void* destination, const void* source, std::size_t n)
{
    if (n != 0)
        std::memcpy(destination, source, n);
}

void FillMemory(void* p, unsigned char byte, std::size_t n)
{
    if (n != 0)
        std::memset(p, byte, n);
}

}  // namespace Ostrel

void* operator new(std::size_t size, Ostrel::AllocTag tag)
{
    return Ostrel::TaggedNew(size, tag.name);
}

void* operator new[](std::size_t size, Ostrel::AllocTag)
{
    // Arrays pair with delete[], so they come from the array form of the heap.
    void* block = ::operator new[](size, std::nothrow);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void operator delete(void* block, Ostrel::AllocTag tag) noexcept
{
    Ostrel::TaggedDelete(block, tag.name);
}

void operator delete[](void* block, Ostrel::AllocTag) noexcept
{
    ::operator delete[](block);
}
