#pragma once
// The mounted view of an inflated volume image. The image is never written to: its 32-bit
// offsets are checked once, when the volume mounts, and resolved into a side table of entries
// that handles point at.
//
// Image layout (little-endian, offsets from the image's first byte): byte 5 a fixed-up flag
// (0 in files; nothing here depends on it), byte 6 the bucket bits n, u32 at 8 the offset of
// 2^n + 1 u16 bucket starts, u32 at 12 the entry count, u32 at 16 the offset of the 20-byte
// entries {u32 name hash, u32 name offset, u32 data offset, u32 use count, u32 size}, sorted by
// bucket (hash & (2^n - 1)); an offset of 0 means none.

#include <cstddef>
#include <cstdint>

namespace Ostrel {

// What every open data file is seen through (Ostrel::DataFile::Entry): a volume entry or the
// head of a whole-file block.
struct DataFileEntry {
    std::uint32_t nameHash;
    const char* name;
    const void* data;
    std::uint32_t useCount;
    std::uint32_t size;
};

class VolumeIndex {
public:
    VolumeIndex() = default;
    ~VolumeIndex();
    VolumeIndex(const VolumeIndex&) = delete;
    VolumeIndex& operator=(const VolumeIndex&) = delete;

    // Checks every offset, count, bucket range and size of the image against its size and
    // resolves the entries. Bad content throws Ostrel::Exception
    // "Volume \"%s\" is corrupt - %s" with the volume's name and what is wrong; the index then
    // stays empty.
    void Mount(const void* image, std::size_t size, const char* volumeName);

    // The first entry with the hash in its bucket, or null.
    DataFileEntry* Find(std::uint32_t nameHash);
    std::uint32_t Count() const { return m_count; }
    DataFileEntry& At(std::uint32_t index) { return m_entries[index]; }

private:
    const unsigned char* m_buckets = nullptr;
    std::uint32_t m_mask = 0;
    DataFileEntry* m_entries = nullptr;
    std::uint32_t m_count = 0;
};

}  // namespace Ostrel
