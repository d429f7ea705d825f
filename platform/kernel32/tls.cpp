#include "kernel32/tls.h"

#include <atomic>

#include "kernel32/error.h"

namespace {

// Each slot counts its allocations: odd while allocated. A thread's value belongs to the
// allocation it was stored under, so a new owner of the index never sees an old value. Taking
// and freeing a slot are one compare-exchange of its count, so racing callers never both win.
std::atomic<std::uint32_t> g_generations[kTlsSlotCount];

struct Entry {
    LPVOID value;
    std::uint32_t generation;
};

thread_local Entry t_entries[kTlsSlotCount];

bool IsAllocated(std::uint32_t generation)
{
    return (generation & 1) != 0;
}

// The index's current generation, or 0 with ERROR_INVALID_PARAMETER when it is not allocated.
std::uint32_t LiveGeneration(DWORD index)
{
    const std::uint32_t generation = index < kTlsSlotCount ? g_generations[index].load(std::memory_order_acquire) : 0;
    if (!IsAllocated(generation)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return generation;
}

}  // namespace

DWORD TlsAlloc()
{
    for (DWORD index = 0; index < kTlsSlotCount; ++index) {
        std::uint32_t generation = g_generations[index].load(std::memory_order_relaxed);
        while (!IsAllocated(generation)) {
            if (g_generations[index].compare_exchange_weak(generation, generation + 1, std::memory_order_acq_rel)) {
                return index;
            }
        }
    }
    SetLastError(ERROR_NO_MORE_ITEMS);
    return TLS_OUT_OF_INDEXES;
}

BOOL TlsFree(DWORD index)
{
    std::uint32_t generation = LiveGeneration(index);
    while (generation != 0) {
        if (g_generations[index].compare_exchange_weak(generation, generation + 1, std::memory_order_acq_rel)) {
            return TRUE;
        }
        if (!IsAllocated(generation)) {
            // Freed meanwhile by another caller.
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    }
    return FALSE;
}

LPVOID TlsGetValue(DWORD index)
{
    const std::uint32_t generation = LiveGeneration(index);
    if (generation == 0) {
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    const Entry& entry = t_entries[index];
    return entry.generation == generation ? entry.value : nullptr;
}

BOOL TlsSetValue(DWORD index, LPVOID value)
{
    const std::uint32_t generation = LiveGeneration(index);
    if (generation == 0) {
        return FALSE;
    }
    t_entries[index] = {value, generation};
    return TRUE;
}
