#pragma once
// The per-thread command arena of a rendering thread. Drawing code records commands, each a few
// sort-key words, the projection and view current at recording time, a renderer id (the index
// of a GPU client) and an opaque payload; at the end of the frame the list is sorted within the
// groups that barrier commands delimit, runs of equal commands become batches, and each batch is
// handed to its renderer's callbacks.
//
// Arena layout of one command (k key words, n payload bytes):
//   k key words (u32 each) | header: k (u16), projection index (u16), view index (u16),
//   renderer id (u16) | n payload bytes.
// Read as two little-endian u32 words, header word 0 is {k, projection index} and word 1 is
// {view index, renderer id}. Each payload starts on an 8-byte boundary of the arena (padding
// goes before the key words), so callers may store pointers and doubles in it directly.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "Ostrel/core/Counted.h"
#include "Win/Math/Matrix.h"
#include "Win/Math/Xfm.h"

namespace Ostrel::Gx {

struct GpuClient;
struct DisplayListSortEntry;

class DisplayList {
public:
    using Projection = Matrix<4, 4, float>;
    using View = Xfm<3, float>;

    // A new list in the reset state.
    static std::shared_ptr<DisplayList> Create();

    DisplayList();
    // Resets first, so held references are released.
    ~DisplayList();
    DisplayList(const DisplayList&) = delete;
    DisplayList& operator=(const DisplayList&) = delete;

    // Records a command and returns its payload, uninitialised, for the caller to fill at once:
    // the pointer is valid only until the next AddCommand. A barrier keeps its place: it forms
    // a group of its own between the commands recorded before and after it.
    void* AddCommand(bool barrier, unsigned rendererId, const std::uint32_t* keys, unsigned keyCount,
                     std::size_t payloadSize);

    // Keeps one more count on the object until the list is reset, so that what a command uses
    // outlives its owner's release until the frame has been executed.
    void HoldReference(CountedHeader* object);

    // Record a projection or view for the commands that follow, unless it equals the last one
    // recorded (float comparison of every element).
    void PushProjection(const Projection& projection);
    void PushView(const View& view);

    // Once per frame, in this order: sort, then execute through the renderers, which resets
    // (also when a callback throws). clients[k] is GPU client k, clients[0] "<null>", and
    // clientData[k] its data for this thread; a command naming no client throws.
    void Sort();
    void Execute(std::span<const GpuClient> clients, std::span<void* const> clientData);
    void Reset();

    // Changes at every reset. Commands recorded under one value are executed (or dropped)
    // together, so what a renderer hands out for them (ids in key words) has to live as long.
    std::uint32_t Generation() const { return m_generation; }

    // The recorded state, for the matrix stacks and for tests.
    std::size_t CommandCount() const { return m_commands.size(); }
    std::size_t ProjectionCount() const { return m_projections.size(); }
    std::size_t ViewCount() const { return m_views.size(); }
    const Projection& ProjectionAt(std::size_t index) const { return m_projections[index]; }
    const View& ViewAt(std::size_t index) const { return m_views[index]; }
    std::size_t HeldReferenceCount() const { return m_held.size(); }
    bool IsSorted() const { return m_sorted; }
    // Command counts of the closed groups and, after Sort, of the batches.
    std::span<const std::uint32_t> GroupSizes() const { return m_groupSizes; }
    std::span<const std::uint32_t> BatchSizes() const { return m_batchSizes; }
    // After Sort: the payloads in execution order.
    std::span<void* const> SortedPayloads() const { return m_payloads; }

private:
    void CloseGroup();
    void* ReserveArena(std::size_t size);

    std::vector<Projection> m_projections;
    std::vector<View> m_views;
    // Per command, in recording order: the arena offset of its payload.
    std::vector<std::uint32_t> m_commands;
    bool m_sorted = false;
    std::vector<CountedHeader*> m_held;
    std::vector<std::uint32_t> m_groupSizes;
    std::size_t m_groupStart = 0;
    // Storage is aligned for any payload; growth copies, so payload pointers move.
    std::unique_ptr<std::max_align_t[]> m_arena;
    std::size_t m_arenaSize = 0;
    std::size_t m_arenaCapacity = 0;
    // Sort's working copy, kept to reuse its storage.
    std::vector<DisplayListSortEntry> m_sortEntries;
    std::vector<std::uint32_t> m_batchSizes;
    std::vector<void*> m_payloads;
    std::uint32_t m_generation = 0;
};

}  // namespace Ostrel::Gx
