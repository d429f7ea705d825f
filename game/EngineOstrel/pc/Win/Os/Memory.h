#pragma once
// Allocation entry points. Every allocation site tags its block with the base name of its own
// source file; the heap does not keep the tag. Blocks come from the C++ heap, so an object made
// with OSTREL_NEW is destroyed with a plain delete, and a raw block from TaggedNew is given back
// with Free. Running out of memory throws std::bad_alloc: a tagged allocation never returns null.

#include <cstddef>

namespace Ostrel {

// The part of the path after its last '/', '\\' or ':'; the whole path when it has none.
constexpr const char* SourceBaseName(const char* path)
{
    const char* base = path;
    for (const char* p = path; *p != 0; ++p) {
        if (*p == '/' || *p == '\\' || *p == ':')
            base = p + 1;
    }
    return base;
}

// SourceBaseName of a source file's own path, worked out while compiling.
consteval const char* SourceBaseNameOfFile(const char* path)
{
    return SourceBaseName(path);
}

void* TaggedNew(std::size_t size, const char* tag);
// Frees a block from TaggedNew whose construction threw.
void TaggedDelete(void* block, const char* tag) noexcept;
void Free(void* block) noexcept;

void ZeroMemory(void* p, std::size_t n);
void CopyMemory(void* destination, const void* source, std::size_t n);
void FillMemory(void* p, unsigned char byte, std::size_t n);

// The tag as a placement argument of new: `new (Ostrel::AllocTag{tag}) T(...)`.
struct AllocTag {
    const char* name;
};

}  // namespace Ostrel

void* operator new(std::size_t size, Ostrel::AllocTag tag);
void* operator new[](std::size_t size, Ostrel::AllocTag tag);
void operator delete(void* block, Ostrel::AllocTag tag) noexcept;
void operator delete[](void* block, Ostrel::AllocTag tag) noexcept;

// An allocation tagged with the calling source file: `OSTREL_NEW Thing(args)`,
// `OSTREL_ALLOC(bytes)` for raw blocks (given back with Ostrel::Free).
#define OSTREL_NEW new (Ostrel::AllocTag{Ostrel::SourceBaseNameOfFile(__FILE__)})
#define OSTREL_ALLOC(size) Ostrel::TaggedNew((size), Ostrel::SourceBaseNameOfFile(__FILE__))
