#include "kernel32/tls.h"

#include <atomic>
#include <mutex>

#include "kernel32/error.h"

namespace {

// Each slot counts its allocations: odd while allocated. A thread's value belongs to the
// allocation it was stored under, so a new owner of the index never sees an old value.
std::atomic<std::uint32_t> g_generations[kTlsSlotCount];
std::mutex g_allocationLock;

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
    std::lock_guard guard(g_allocationLock);
    for (DWORD index = 0; index < kTlsSlotCount; ++index) {
        if (!IsAllocated(g_generations[index].load(std::memory_order_relaxed))) {
            g_generations[index].fetch_add(1, std::memory_order_release);
            return index;
        }
    }
    SetLastError(ERROR_NO_MORE_ITEMS);
    return TLS_OUT_OF_INDEXES;
}

BOOL TlsFree(DWORD index)
{
    std::lock_guard guard(g_allocationLock);
    if (LiveGeneration(index) == 0) {
        return FALSE;
    }
    g_generations[index].fetch_add(1, std::memory_order_release);
    return TRUE;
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
