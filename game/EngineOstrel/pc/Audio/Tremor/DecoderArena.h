#pragma once
// A first-fit heap over one fixed block, in 32-byte granules, for one Vorbis decoder. Blocks are a
// 32-byte header and a payload; free blocks form an address-ordered list and merge with both
// neighbours when freed. Block links are 32-bit offsets from the start of the managed region.

#include <cstddef>
#include <cstdint>

namespace Ostrel::Audio {

class DecoderArena {
public:
    static constexpr std::uint32_t kGranule = 32;

    // Manages the 32-byte-aligned part of [memory, memory + bytes).
    DecoderArena(void* memory, std::size_t bytes);

    // Null when no free block is large enough.
    void* Allocate(std::size_t bytes);
    void* AllocateZeroed(std::size_t count, std::size_t size);
    void* Reallocate(void* payload, std::size_t bytes);
    void Free(void* payload);

    std::uint32_t FreeBytes() const { return m_freeBytes; }
    std::uint32_t UsedBytes() const { return m_usedBytes; }
    std::uint32_t FreeBlocks() const { return m_freeBlocks; }
    std::uint32_t UsedBlocks() const { return m_usedBlocks; }
    // Size (header included) of the first block on the free list, 0 when none.
    std::uint32_t FirstFreeBlockSize() const;

    struct Header;

private:
    Header* At(std::uint32_t offset) const;
    std::uint32_t OffsetOf(const Header* block) const;
    std::uint32_t SizeOf(const Header* block) const;
    static std::uint32_t& FreeLink(Header* block);

    std::uint8_t* m_base = nullptr;
    std::uint32_t m_first = 0;
    std::uint32_t m_last = 0;
    std::uint32_t m_freeHead = 0;
    std::uint32_t m_end = 0;
    std::uint32_t m_freeBytes = 0;
    std::uint32_t m_usedBytes = 0;
    std::uint32_t m_freeBlocks = 0;
    std::uint32_t m_usedBlocks = 0;
};

}  // namespace Ostrel::Audio
