/*
 * Checks DecoderArena, which carves blocks out of memory its caller owns, and the Tremor hooks
 * that forward to the current arena. The expected sizes rest on one layout: a 32-byte header, then
 * a payload rounded up to 32-byte granules, with headers counted in the used and free sizes. The
 * tests read the arena's counters after allocating and freeing, where a missed merge shows as an
 * extra free block.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Audio/Tremor/DecoderArena.h"
#include "Audio/Tremor/VorbisDecoder.h"

using Ostrel::Audio::DecoderArena;

namespace {

// Owns the region under an arena, so it is declared first and outlives the arena. The size passed
// must be a multiple of 32, as aligned_alloc asks.
struct AlignedBlock {
    explicit AlignedBlock(std::size_t bytes) : memory(static_cast<std::uint8_t*>(std::aligned_alloc(32, bytes))) {}
    ~AlignedBlock() { std::free(memory); }
    std::uint8_t* memory;
};

constexpr std::size_t kMiB = 0x100000;

}  // namespace

TEST(DecoderArena, FreshArenaIsOneBlockAndOneByteTakesTwoGranules)
{
    AlignedBlock block(kMiB);
    DecoderArena arena(block.memory, kMiB);
    EXPECT_EQ(arena.FreeBlocks(), 1u);
    EXPECT_EQ(arena.FirstFreeBlockSize(), kMiB);

    void* p = arena.Allocate(1);
    EXPECT_EQ(p, block.memory + 32);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 32, 0u);
    EXPECT_EQ(arena.UsedBytes(), 64u);
    EXPECT_EQ(arena.FreeBlocks(), 1u);
    EXPECT_EQ(arena.FirstFreeBlockSize(), kMiB - 64);
}

TEST(DecoderArena, UnalignedMemoryIsCutToWholeGranules)
{
    AlignedBlock block(4096);
    // The start moves up from 5 to 32, which loses 27 of the 4091 bytes; the 4064 that remain are
    // 127 whole granules.
    DecoderArena arena(block.memory + 5, 4096 - 5);
    EXPECT_EQ(arena.FreeBytes(), 4096u - 32);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(arena.Allocate(10)) % 32, 0u);
}

TEST(DecoderArena, TheDecoderBlockHoldsAWholeArenaWhereverTheHeapPutsIt)
{
    using Ostrel::Audio::VorbisDecoder;
    AlignedBlock block(VorbisDecoder::kArenaBytes + 2 * DecoderArena::kGranule);
    // The heap promises 16-byte alignment only; every start is tried.
    std::vector<std::uint32_t> managed;
    for (std::size_t shift = 0; shift < DecoderArena::kGranule; ++shift) {
        DecoderArena arena(block.memory + shift, VorbisDecoder::kArenaBlockBytes);
        managed.push_back(arena.FirstFreeBlockSize());
    }
    // What alignment may cost is already part of kArenaBlockBytes, so the managed size is the same
    // for all 32 starts.
    EXPECT_EQ(managed, std::vector<std::uint32_t>(DecoderArena::kGranule, VorbisDecoder::kArenaBytes));
}

TEST(DecoderArena, SplitsOnlyWithMoreThan36SpareBytes)
{
    struct Case {
        std::size_t spare;
        std::uint32_t usedAfter;
    };
    // The request 100 needs 160 bytes (128 payload + header).
    for (const Case& c : {Case{32, 192}, Case{64, 160}}) {
        AlignedBlock block(4096);
        DecoderArena arena(block.memory, 4096);
        // With spare 32 this leaves 192 bytes: the 32 beyond the 160 needed are not split off, so
        // all 192 count as used. With spare 64 it leaves 224, and the last 64 stay free.
        void* front = arena.Allocate(4096 - 192 - c.spare);  // leaves a free block of 160 + spare
        ASSERT_NE(front, nullptr);
        void* p = arena.Allocate(100);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(arena.UsedBytes() - (4096 - 160 - c.spare), c.usedAfter) << "spare " << c.spare;
    }
}

TEST(DecoderArena, FreeingInAnyOrderCoalescesBackToOneBlock)
{
    // In {1, 3, 0, 4, 2} block 0 joins 1, block 4 joins 3 and the tail, and block 2 then closes
    // the gap between two free neighbours.
    const std::vector<std::vector<int>> orders = {{0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}, {1, 3, 0, 4, 2}, {2, 0, 4, 1, 3}};
    for (const auto& order : orders) {
        AlignedBlock block(kMiB);
        DecoderArena arena(block.memory, kMiB);
        void* blocks[5];
        for (int i = 0; i < 5; ++i)
            blocks[i] = arena.Allocate(100 + 1000 * i);
        for (int i : order)
            arena.Free(blocks[i]);
        EXPECT_EQ(arena.FreeBlocks(), 1u);
        EXPECT_EQ(arena.UsedBlocks(), 0u);
        EXPECT_EQ(arena.FirstFreeBlockSize(), kMiB);
        // The whole region can be handed out again.
        EXPECT_NE(arena.Allocate(kMiB - 32), nullptr);
    }
}

TEST(DecoderArena, ReuseFirstFitAndRefusalWhenNothingFits)
{
    AlignedBlock block(4096);
    DecoderArena arena(block.memory, 4096);
    void* a = arena.Allocate(64);
    arena.Allocate(64);
    arena.Free(a);
    // The freed block has 96 bytes and the request needs 64; first fit takes it ahead of the
    // larger tail.
    EXPECT_EQ(arena.Allocate(10), a);
    EXPECT_EQ(arena.Allocate(8192), nullptr);
    // The product does not fit in size_t, so the call must be refused rather than served with a
    // wrapped size.
    EXPECT_EQ(arena.AllocateZeroed(SIZE_MAX / 2, 4), nullptr);
}

TEST(DecoderArena, ReallocCopiesTheLesserSizeAndCallocZeroes)
{
    AlignedBlock block(4096);
    DecoderArena arena(block.memory, 4096);
    auto* p = static_cast<std::uint8_t*>(arena.Allocate(100));
    for (int i = 0; i < 100; ++i)
        p[i] = static_cast<std::uint8_t>(i + 1);
    // The new block has one 32-byte granule: a copy of the old 100 bytes would run over the
    // next header, which the final coalescing check would show.
    auto* smaller = static_cast<std::uint8_t*>(arena.Reallocate(p, 10));
    ASSERT_NE(smaller, nullptr);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(smaller[i], i + 1);
    // These 100 bytes need the 160 that p gave up, so first fit can return memory still holding 1
    // to 100; the zeros must really be written.
    auto* zeroed = static_cast<std::uint8_t*>(arena.AllocateZeroed(10, 10));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(zeroed[i], 0);
    EXPECT_EQ(arena.UsedBlocks(), 2u);
    arena.Free(smaller);
    arena.Free(zeroed);
    EXPECT_EQ(arena.FreeBlocks(), 1u);
    EXPECT_EQ(arena.FirstFreeBlockSize(), 4096u);
}

TEST(DecoderArena, HooksServeTheCurrentArena)
{
    AlignedBlock block(4096);
    DecoderArena arena(block.memory, 4096);
    Ostrel::Audio::SetCurrentTremorArena(&arena);
    void* p = Ostrel::Audio::TremorMalloc(40);
    void* q = Ostrel::Audio::TremorCalloc(2, 8);
    q = Ostrel::Audio::TremorRealloc(q, 200);
    EXPECT_EQ(arena.UsedBlocks(), 2u);
    Ostrel::Audio::TremorFree(p);
    Ostrel::Audio::TremorFree(q);
    // The hooks reach the arena by pointer, so the pointer is cleared before the arena leaves
    // scope.
    Ostrel::Audio::SetCurrentTremorArena(nullptr);
    EXPECT_EQ(arena.FreeBlocks(), 1u);
    EXPECT_GE(static_cast<std::uint8_t*>(p), block.memory);
}
