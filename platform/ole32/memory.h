#pragma once
// The COM task allocator, for texts and blocks that a call allocates and its caller frees.

#include <cstddef>

#include "wintypes/wintypes.h"

// Null when the memory cannot be had.
LPVOID CoTaskMemAlloc(std::size_t size);
// Frees what CoTaskMemAlloc gave; null is allowed and does nothing.
void CoTaskMemFree(LPVOID block);
