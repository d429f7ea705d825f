/*
 * Turns an inflated volume image into a table of entries that can be looked up by name hash. Mount
 * bounds-checks the header, the bucket table and the entry records, builds the entries in a
 * separate allocation, and replaces the members only once nothing more can throw. Find takes a
 * bucket's range from the starts that still lie in the image, then compares hashes in the side
 * table. Names, data pointers and bucket starts point into the image, so it must outlive their
 * use.
 */
#include "Win/DataFile/VolumeIndex.h"

#include <cstring>

#include "Win/Os/Exception.h"
#include "Win/Os/Format.h"
#include "Win/Os/Memory.h"

namespace Ostrel {
namespace {

constexpr std::size_t kHeaderSize = 20;
constexpr std::size_t kEntrySize = 20;

// Assembling from single bytes reads little-endian fields at any alignment: 78 56 34 12 gives
// 0x12345678.
std::uint32_t U32(const unsigned char* p)
{
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

std::uint16_t U16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

[[noreturn]] void Corrupt(const char* volumeName, const std::string& what)
{
    ThrowFormat("Volume \"%s\" is corrupt - %s", volumeName, what.c_str());
}

}  // namespace

VolumeIndex::~VolumeIndex()
{
    Free(m_entries);
}

void VolumeIndex::Mount(const void* image, std::size_t size, const char* volumeName)
{
    const auto* bytes = static_cast<const unsigned char*>(image);
    if (size < kHeaderSize)
        Corrupt(volumeName, FormatString("an image of %Lu bytes is shorter than its header",
                                         static_cast<unsigned long long>(size)));
    const unsigned bits = bytes[6];
    if (bits > 16)
        Corrupt(volumeName, FormatString("%u bucket bits are more than 16 bit indices can use", bits));
    const std::uint64_t buckets = std::uint64_t{1} << bits;
    // Held in 64 bits so that the sums below cannot wrap past the size checks.
    const std::uint64_t bucketOffset = U32(bytes + 8);
    const std::uint64_t count = U32(bytes + 12);
    const std::uint64_t entryOffset = U32(bytes + 16);
    // One start more than there are buckets gives the last bucket its end: 3 bits make 8 buckets
    // and 9 starts, 18 bytes.
    if (bucketOffset + (buckets + 1) * 2 > size)
        Corrupt(volumeName, "the bucket table lies outside the image");
    if (count > 0xFFFF)
        Corrupt(volumeName, FormatString("%Lu entries are more than 65535", static_cast<unsigned long long>(count)));
    if (entryOffset + count * kEntrySize > size)
        Corrupt(volumeName, "the entry table lies outside the image");

    const unsigned char* starts = bytes + bucketOffset;
    const std::uint32_t mask = static_cast<std::uint32_t>(buckets - 1);
    // With the ordering check in the loop, this puts each entry in exactly one bucket.
    if (U16(starts) != 0 || U16(starts + 2 * buckets) != count)
        Corrupt(volumeName, "the buckets do not cover the entries");
    for (std::uint64_t k = 0; k < buckets; ++k) {
        const unsigned first = U16(starts + 2 * k);
        const unsigned end = U16(starts + 2 * (k + 1));
        if (first > end || end > count)
            Corrupt(volumeName, FormatString("bucket %u holds entries %u to %u of %u", static_cast<unsigned>(k), first,
                                             end, static_cast<unsigned>(count)));
        // Find searches only the bucket its hash selects, so a misfiled entry could not be found.
        for (unsigned i = first; i < end; ++i) {
            if ((U32(bytes + entryOffset + i * kEntrySize) & mask) != k)
                Corrupt(volumeName, FormatString("entry %u is filed in the wrong bucket", i));
        }
    }

    auto* entries = static_cast<DataFileEntry*>(OSTREL_ALLOC(sizeof(DataFileEntry) * (count == 0 ? 1 : count)));
    for (std::uint32_t i = 0; i < count; ++i) {
        const unsigned char* record = bytes + entryOffset + i * kEntrySize;
        const std::uint64_t nameOffset = U32(record + 4);
        const std::uint64_t dataOffset = U32(record + 8);
        const std::uint64_t dataSize = U32(record + 16);
        const char* name = "";
        if (nameOffset != 0) {
            // The offset test comes first because it keeps size - nameOffset from wrapping.
            if (nameOffset >= size || std::memchr(bytes + nameOffset, 0, size - nameOffset) == nullptr) {
                // The array has no owner yet, so it is freed before the throw.
                Free(entries);
                Corrupt(volumeName, FormatString("the name of entry %u lies outside the image", i));
            }
            name = reinterpret_cast<const char*>(bytes + nameOffset);
        }
        if ((dataOffset == 0 && dataSize != 0) || dataOffset + dataSize > size) {
            Free(entries);
            Corrupt(volumeName, FormatString("the data of entry %u lies outside the image", i));
        }
        // The use count starts at 0 whatever the record holds.
        entries[i] = DataFileEntry{U32(record), name, dataOffset == 0 ? nullptr : bytes + dataOffset, 0,
                                   static_cast<std::uint32_t>(dataSize)};
    }

    // Mounting again invalidates entry pointers handed out earlier.
    Free(m_entries);
    m_entries = entries;
    m_count = static_cast<std::uint32_t>(count);
    m_buckets = starts;
    m_mask = mask;
}

DataFileEntry* VolumeIndex::Find(std::uint32_t nameHash)
{
    if (m_buckets == nullptr)
        return nullptr;
    // With mask 7, hash 0x2D selects bucket 5, bounded by starts 5 and 6.
    const std::uint32_t bucket = nameHash & m_mask;
    const unsigned end = U16(m_buckets + 2 * (bucket + 1));
    for (unsigned i = U16(m_buckets + 2 * bucket); i < end; ++i) {
        if (m_entries[i].nameHash == nameHash)
            return &m_entries[i];
    }
    return nullptr;
}

}  // namespace Ostrel
