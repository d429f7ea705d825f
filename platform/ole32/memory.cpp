/*
 * Passes task allocations straight to malloc and free.
 */
#include "ole32/memory.h"

#include <cstdlib>

LPVOID CoTaskMemAlloc(std::size_t size)
{
    return std::malloc(size);
}

void CoTaskMemFree(LPVOID block)
{
    std::free(block);
}
