/*
 * Carves payloads out of a region supplied by the caller. Block headers tile the region from
 * offset 0 to m_end, and each holds the offsets of its neighbours, so Free can reach both without
 * a search; a second chain links the free blocks alone. Allocate takes the front of the first free
 * block that fits, and Free puts a block back in address order and merges it, so no two free
 * blocks stay adjacent. Sizes and byte counts include the headers. There is no locking, so callers
 * must keep two threads from using one arena at once.
 */
#include "Audio/Tremor/DecoderArena.h"

#include <algorithm>
#include <cstring>

namespace Ostrel::Audio {
namespace {

constexpr std::uint32_t kInUse = 1;
constexpr std::uint32_t kLast = 2;
// Offsets are multiples of 32, which leaves their low bits free for flags.
constexpr std::uint32_t kFlags = kInUse | kLast;
constexpr std::uint32_t kNone = 0xFFFFFFFFu;
constexpr std::uint32_t kSplitSlack = 36;

}  // namespace

struct DecoderArena::Header {
    std::uint32_t next;  // offset of the next block (the region's end for the last), | flags
    std::uint32_t previous;
    std::uint32_t freeLink;  // a free block's successor on the free list (the payload's first word)
    std::uint32_t unused[5];
};
// Payloads start one granule after their header, so the two sizes must agree.
static_assert(sizeof(DecoderArena::Header) == DecoderArena::kGranule);

DecoderArena::DecoderArena(void* memory, std::size_t bytes)
{
    const auto address = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t aligned = (address + kGranule - 1) & ~std::uintptr_t{kGranule - 1};
    const std::size_t skip = aligned - address;
    // For address 0x1010 and 1000 bytes, 16 are skipped and the remaining 984 round down to 960.
    const std::size_t length = bytes > skip ? (bytes - skip) & ~std::size_t{kGranule - 1} : 0;
    m_base = reinterpret_cast<std::uint8_t*>(aligned);
    // The cap keeps every offset within 32 bits and distinct from kNone.
    m_end = static_cast<std::uint32_t>(std::min<std::size_t>(length, 0x80000000u));
    // Too small for a header and one granule of payload: the arena stays empty and every
    // allocation fails.
    if (m_end < 2 * kGranule) {
        m_end = 0;
        m_freeHead = kNone;
        return;
    }
    Header* block = At(0);
    block->next = m_end | kLast;
    block->previous = 0;
    FreeLink(block) = kNone;
    m_freeHead = 0;
    m_freeBytes = m_end;
    m_freeBlocks = 1;
}

DecoderArena::Header* DecoderArena::At(std::uint32_t offset) const
{
    return reinterpret_cast<Header*>(m_base + offset);
}

std::uint32_t DecoderArena::OffsetOf(const Header* block) const
{
    return static_cast<std::uint32_t>(reinterpret_cast<const std::uint8_t*>(block) - m_base);
}

std::uint32_t DecoderArena::SizeOf(const Header* block) const
{
    return (block->next & ~kFlags) - OffsetOf(block);
}

std::uint32_t& DecoderArena::FreeLink(Header* block)
{
    return block->freeLink;
}

std::uint32_t DecoderArena::FirstFreeBlockSize() const
{
    return m_freeHead == kNone ? 0 : SizeOf(At(m_freeHead));
}

void* DecoderArena::Allocate(std::size_t bytes)
{
    // Tested before the cast to 32 bits, so neither the cast nor the rounding below can overflow.
    if (bytes > m_end)
        return nullptr;
    std::uint32_t need = static_cast<std::uint32_t>(std::max<std::size_t>(bytes, 1));
    need = (need + 3) & ~3u;
    // Whole granules plus the header: 40 bytes need 64 + 32 = 96, and a request for 0 still gets a
    // block of 64.
    need = ((need + kGranule - 1) & ~(kGranule - 1)) + kGranule;

    std::uint32_t before = kNone;
    std::uint32_t offset = m_freeHead;
    while (offset != kNone && SizeOf(At(offset)) < need) {
        before = offset;
        offset = FreeLink(At(offset));
    }
    if (offset == kNone)
        return nullptr;

    Header* block = At(offset);
    const std::uint32_t size = SizeOf(block);
    std::uint32_t successor;  // what takes the block's place on the free list
    // Sizes are multiples of 32, so a split leaves at least 64 bytes. With 96 needed, a block of
    // 160 is split, but one of 128 is handed out whole, as the 32 left over would hold only a
    // header.
    if (size > need + kSplitSlack) {
        const std::uint32_t restOffset = offset + need;
        Header* rest = At(restOffset);
        rest->next = block->next;  // keeps the last flag
        rest->previous = offset;
        FreeLink(rest) = FreeLink(block);
        if (rest->next & kLast)
            m_last = restOffset;
        else
            At(rest->next & ~kFlags)->previous = restOffset;
        // Drops the last flag, which the rest has already taken over.
        block->next = restOffset | kInUse;
        // The rest lies inside the old block, so taking its place keeps the list in address order,
        // and the number of free blocks is unchanged.
        successor = restOffset;
        m_freeBytes -= need;
        m_usedBytes += need;
    } else {
        block->next |= kInUse;
        successor = FreeLink(block);
        m_freeBytes -= size;
        m_usedBytes += size;
        --m_freeBlocks;
    }
    ++m_usedBlocks;
    if (before == kNone)
        m_freeHead = successor;
    else
        FreeLink(At(before)) = successor;
    return reinterpret_cast<std::uint8_t*>(block) + kGranule;
}

void* DecoderArena::AllocateZeroed(std::size_t count, std::size_t size)
{
    // Dividing avoids an overflow in count * size, which could pass for a small request.
    if (size != 0 && count > m_end / size)
        return nullptr;
    void* payload = Allocate(count * size);
    if (payload)
        std::memset(payload, 0, count * size);
    return payload;
}

// Moves the payload even when it shrinks, so both blocks must fit at once. On failure it returns
// null and the old payload stays valid. Zero bytes yields a minimal block and is not a free.
void* DecoderArena::Reallocate(void* payload, std::size_t bytes)
{
    if (!payload)
        return Allocate(bytes);
    void* moved = Allocate(bytes);
    if (!moved)
        return nullptr;
    const Header* old = reinterpret_cast<const Header*>(static_cast<std::uint8_t*>(payload) - kGranule);
    // The old length is the block's capacity, not the size once asked for: a payload requested as
    // 40 bytes and grown to 100 copies 64.
    std::memcpy(moved, payload, std::min<std::size_t>(SizeOf(old) - kGranule, bytes));
    Free(payload);
    return moved;
}

// The payload must come from this arena and still be in use, since neither is checked.
void DecoderArena::Free(void* payload)
{
    if (!payload)
        return;
    Header* block = reinterpret_cast<Header*>(static_cast<std::uint8_t*>(payload) - kGranule);
    const std::uint32_t offset = OffsetOf(block);
    block->next &= ~kInUse;
    // Measured before merging, which would add the neighbours' bytes, already counted as free.
    const std::uint32_t size = SizeOf(block);
    m_usedBytes -= size;
    m_freeBytes += size;
    --m_usedBlocks;
    ++m_freeBlocks;

    std::uint32_t before = kNone;
    std::uint32_t after = m_freeHead;
    while (after != kNone && after < offset) {
        before = after;
        after = FreeLink(At(after));
    }
    FreeLink(block) = after;
    if (before == kNone)
        m_freeHead = offset;
    else
        FreeLink(At(before)) = offset;

    // Merges `high` into the free block `low` just below it in memory; `high` follows `low` on
    // the free list, since both are free and the list is in address order.
    auto merge = [this](Header* low, Header* high) {
        // The high block is free, so only its end offset and a possible last flag are copied.
        low->next = high->next;
        FreeLink(low) = FreeLink(high);
        if (high->next & kLast)
            m_last = OffsetOf(low);
        else
            At(high->next & ~kFlags)->previous = OffsetOf(low);
        --m_freeBlocks;
    };
    // The last block's next is the region's end, where there is no header to read.
    if (!(block->next & kLast)) {
        Header* next = At(block->next & ~kFlags);
        if (!(next->next & kInUse))
            merge(block, next);
    }
    // The first block's previous offset is 0, its own, so without this test it would merge with
    // itself. The block may have absorbed its successor by now: free blocks at 0 and 160 around a
    // freed one at 64 become a single block.
    if (offset != m_first) {
        Header* previous = At(block->previous);
        if (!(previous->next & kInUse))
            merge(previous, block);
    }
}

}  // namespace Ostrel::Audio
