#pragma once
// A resource block (a ".model" file, or a model block inside a level scene) read where it lies.
// The block's offsets are never rewritten into addresses: Open checks every count, table,
// name and record offset once, and the accessors resolve offsets from the header on each
// access. The stored resolved flag is only a marker.
//
// Header (little-endian, offsets from the header's first byte, 0 = absent): resolved flag at 8,
// string pool at 12; model count, table (16-byte entries) and name table at 16, 20, 24; rig
// count, table and name table at 28, 32, 36; animation count, table and name table at 40, 44,
// 48; mesh count and table at 52, 56; material count and table at 60, 64. Name tables hold
// string-pool offsets; the other tables hold record offsets.

#include <cstddef>
#include <cstdint>

namespace Ostrel {

class ResourceFile {
public:
    static constexpr std::uint32_t kHeaderSize = 68;
    // The fixed part of a mesh record, which the block checks for the model table.
    static constexpr std::uint32_t kMeshRecordSize = 96;

    struct ModelEntry {
        std::int32_t rig;  // -1: none
        std::uint32_t mesh;
        std::uint32_t materialIndices;  // offset from the header of one u32 per mesh fragment
    };

    ResourceFile() = default;

    // The header at headerOffset of size bytes of data. Bad content throws Ostrel::Exception
    // "Resource file \"<name>\" ..." naming what is wrong.
    static ResourceFile Open(const void* data, std::size_t size, std::uint32_t headerOffset, const char* name);

    // The header's first byte and the bytes from it to the end of the data.
    const std::uint8_t* Base() const { return m_base; }
    std::uint32_t Size() const { return m_size; }
    const char* Name() const { return m_name; }
    bool ResolvedFlag() const;

    std::uint32_t ModelCount() const { return Count(16); }
    ModelEntry Model(std::uint32_t index) const;
    const char* ModelName(std::uint32_t index) const { return NameAt(24, index); }
    std::uint32_t ModelMaterial(std::uint32_t model, std::uint32_t fragment) const;

    std::uint32_t RigCount() const { return Count(28); }
    // Record offsets from the header; 0 = absent.
    std::uint32_t RigRecord(std::uint32_t index) const { return TableEntry(32, index); }
    const char* RigName(std::uint32_t index) const { return NameAt(36, index); }

    std::uint32_t AnimationCount() const { return Count(40); }
    std::uint32_t AnimationRecord(std::uint32_t index) const { return TableEntry(44, index); }
    const char* AnimationName(std::uint32_t index) const { return NameAt(48, index); }

    std::uint32_t MeshCount() const { return Count(52); }
    std::uint32_t MeshRecord(std::uint32_t index) const { return TableEntry(56, index); }

    std::uint32_t MaterialCount() const { return Count(60); }
    std::uint32_t MaterialRecord(std::uint32_t index) const { return TableEntry(64, index); }

    // Whether a NUL-terminated text starts at the offset within the string pool and ends within
    // the block; false when the block has no pool. Readers of records check their names with it
    // once; PoolText then reads them.
    bool PoolTextEnds(std::uint32_t offset) const;
    const char* PoolText(std::uint32_t offset) const
    {
        return reinterpret_cast<const char*>(m_base + Field(12) + offset);
    }
    // Whether a NUL-terminated text starts at the offset from the header and ends within the block.
    bool TextEnds(std::uint64_t offset) const;

private:
    std::uint32_t Field(std::uint32_t at) const;
    std::uint32_t Count(std::uint32_t at) const { return Field(at); }
    std::uint32_t TableEntry(std::uint32_t tableField, std::uint32_t index) const;
    const char* NameAt(std::uint32_t tableField, std::uint32_t index) const;

    const std::uint8_t* m_base = nullptr;
    std::uint32_t m_size = 0;
    const char* m_name = "";
};

}  // namespace Ostrel
