/*
 * Checks a resource block once and from then on reads it in place. Open lays a view over the bytes
 * from the header onward, and a Checker tests tables, names and records, throwing at the first bad
 * one. Open then follows each model to its rig, mesh and materials. The accessors for tables and
 * names test nothing themselves: they add stored offsets to the header's address, and rely on Open
 * having succeeded and on an index below the matching count.
 */
#include "Gfx/Resource/ResourceFile.h"

#include <cstring>
#include <string>

#include "Gfx/Resource/BlockBytes.h"
#include "Win/Os/Exception.h"
#include "Win/Os/Format.h"

namespace Ostrel {
namespace {

class Checker {
public:
    Checker(const std::uint8_t* base, std::uint32_t size, const char* name) : m_base(base), m_size(size), m_name(name)
    {
    }

    [[noreturn]] void Refuse(const std::string& what) const
    {
        ThrowString("Resource file \"" + std::string(m_name) + "\" " + what);
    }

    std::uint32_t Field(std::uint32_t at) const { return LoadU32(m_base + at); }

    // A table of count entries of width bytes whose offset is in the header field at.
    void Table(const char* what, std::uint32_t countField, std::uint32_t tableField, std::uint32_t width) const
    {
        const std::uint32_t count = Field(countField);
        const std::uint32_t offset = Field(tableField);
        // An empty table passes whatever its offset says, since no entry of it may be read.
        if (count == 0)
            return;
        if (offset == 0)
            Refuse(FormatString("has %u %s entries but no table for them", count, what));
        // The product is taken in 64 bits: 0x10000000 entries of 16 bytes would wrap to 0 in 32
        // bits and seem to fit.
        if (offset < ResourceFile::kHeaderSize || !Within(offset, std::uint64_t(count) * width, m_size))
            Refuse(
                FormatString("has a %s table of %u entries at %u outside its %u bytes", what, count, offset, m_size));
    }

    // Every record offset of a table lies past the header and leaves room for minimum bytes.
    void Records(const char* what, std::uint32_t countField, std::uint32_t tableField, std::uint32_t minimum) const
    {
        const std::uint32_t count = Field(countField);
        for (std::uint32_t i = 0; i < count; ++i) {
            // The table is read here without a bounds test, so Table must have accepted the same
            // two fields first. A zero offset passes as an absent record; with a minimum of 1 a
            // record only has to start inside the block.
            const std::uint32_t record = Field(Field(tableField) + 4 * i);
            if (record != 0 && (record < ResourceFile::kHeaderSize || !Within(record, minimum, m_size)))
                Refuse(FormatString("has %s record %u at %u outside its %u bytes", what, i, record, m_size));
        }
    }

    // Every name of a name table ends within the block.
    void Names(const char* what, std::uint32_t countField, std::uint32_t tableField) const
    {
        const std::uint32_t count = Field(countField);
        if (count == 0)
            return;
        Table(what, countField, tableField, 4);
        const std::uint32_t pool = Field(12);
        if (pool == 0 || pool >= m_size)
            Refuse(FormatString("has %s names but its string pool at %u is outside its %u bytes", what, pool, m_size));
        for (std::uint32_t i = 0; i < count; ++i) {
            // Added in 64 bits so that a large name offset cannot wrap back into the block: pool
            // 0x20 plus 0xFFFFFFF0 gives 0x100000010, not 0x10.
            const std::uint64_t at = std::uint64_t(pool) + Field(Field(tableField) + 4 * i);
            if (!String(at))
                Refuse(FormatString("has a %s name (%u) that does not end within its %u bytes", what, i, m_size));
        }
    }

    bool String(std::uint64_t at) const
    {
        // A start at or past the end never enters the loop and counts as a text that does not end.
        for (; at < m_size; ++at) {
            if (m_base[at] == 0)
                return true;
        }
        return false;
    }

private:
    const std::uint8_t* m_base;
    std::uint32_t m_size;
    const char* m_name;
};

}  // namespace

ResourceFile ResourceFile::Open(const void* data, std::size_t size, std::uint32_t headerOffset, const char* name)
{
    // The first test keeps the subtraction from wrapping. With 100 bytes of data, an offset of 32
    // leaves exactly the 68 needed, and 33 is refused.
    if (headerOffset > size || size - headerOffset < kHeaderSize)
        ThrowString(FormatString("Resource file \"%s\" has no room for a %u-byte header at %u in its %u bytes", name,
                                 kHeaderSize, headerOffset, std::uint32_t(size)));
    // Sizes and offsets within a block are 32-bit; without this test the cast below would cut 4
    // GiB plus 100 bytes down to 100.
    if (size - headerOffset > 0xFFFFFFFFu)
        ThrowString(FormatString("Resource file \"%s\" is larger than 4 GiB", name));
    ResourceFile file;
    // The view stores plain pointers to the data and the name and copies neither, so both must
    // outlive it.
    file.m_base = static_cast<const std::uint8_t*>(data) + headerOffset;
    file.m_size = std::uint32_t(size - headerOffset);
    file.m_name = name;
    const Checker check(file.m_base, file.m_size, name);

    // Order matters: each Table call bounds the entries that Records and the model loop below
    // read. Names bounds its own name table.
    check.Table("model", 16, 20, 16);
    check.Names("model", 16, 24);
    check.Table("rig", 28, 32, 4);
    check.Records("rig", 28, 32, 1);
    check.Names("rig", 28, 36);
    check.Table("animation", 40, 44, 4);
    check.Records("animation", 40, 44, 1);
    check.Names("animation", 40, 48);
    check.Table("mesh", 52, 56, 4);
    check.Records("mesh", 52, 56, kMeshRecordSize);
    check.Table("material", 60, 64, 4);
    check.Records("material", 60, 64, 1);

    for (std::uint32_t i = 0; i < file.ModelCount(); ++i) {
        const ModelEntry entry = file.Model(i);
        // With two rigs, -1, 0 and 1 pass, while -2 and 2 are refused. The sign is tested before
        // the cast, which would turn -1 into a huge index.
        if (entry.rig < -1 || (entry.rig >= 0 && std::uint32_t(entry.rig) >= file.RigCount()))
            check.Refuse(FormatString("has model %u with rig %d of %u", i, entry.rig, file.RigCount()));
        // The index is tested before MeshRecord reads the table with it. An absent mesh is refused
        // because its record is read next.
        if (entry.mesh >= file.MeshCount() || file.MeshRecord(entry.mesh) == 0)
            check.Refuse(FormatString("has model %u with mesh %u of %u", i, entry.mesh, file.MeshCount()));
        // Records has already made sure of kMeshRecordSize (96) bytes here, so the four bytes at
        // 60 lie inside the block.
        const std::uint32_t fragments = LoadU32(file.m_base + file.MeshRecord(entry.mesh) + 60);
        // Without fragments the material offset is left untested, so ModelMaterial may only be
        // asked for fragments below this count.
        if (fragments == 0)
            continue;
        if (entry.materialIndices < kHeaderSize ||
            !Within(entry.materialIndices, std::uint64_t(fragments) * 4, file.m_size))
            check.Refuse(FormatString("has model %u whose %u material indices at %u lie outside its %u bytes", i,
                                      fragments, entry.materialIndices, file.m_size));
        for (std::uint32_t f = 0; f < fragments; ++f) {
            const std::uint32_t material = file.ModelMaterial(i, f);
            if (material >= file.MaterialCount() || file.MaterialRecord(material) == 0)
                check.Refuse(FormatString("has model %u whose fragment %u names material %u of %u", i, f, material,
                                          file.MaterialCount()));
        }
    }
    return file;
}

bool ResourceFile::PoolTextEnds(std::uint32_t offset) const
{
    // Pool offset 0 means there is no pool; without that test the text would be looked for from
    // the header's first byte.
    const std::uint32_t pool = Field(12);
    return pool != 0 && TextEnds(std::uint64_t(pool) + offset);
}

bool ResourceFile::TextEnds(std::uint64_t offset) const
{
    // The offset is compared first, so the length given to memchr cannot wrap below zero.
    return offset < m_size && std::memchr(m_base + offset, 0, m_size - offset) != nullptr;
}

bool ResourceFile::ResolvedFlag() const
{
    return Field(8) != 0;
}

std::uint32_t ResourceFile::Field(std::uint32_t at) const
{
    return LoadU32(m_base + at);
}

ResourceFile::ModelEntry ResourceFile::Model(std::uint32_t index) const
{
    const std::uint8_t* entry = m_base + Field(20) + 16 * index;
    // Reads the words at bytes 0, 4 and 12 of the 16-byte entry; the one at 8 is not used here.
    return {std::int32_t(LoadU32(entry)), LoadU32(entry + 4), LoadU32(entry + 12)};
}

std::uint32_t ResourceFile::ModelMaterial(std::uint32_t model, std::uint32_t fragment) const
{
    return LoadU32(m_base + Model(model).materialIndices + 4 * fragment);
}

std::uint32_t ResourceFile::TableEntry(std::uint32_t tableField, std::uint32_t index) const
{
    return LoadU32(m_base + Field(tableField) + 4 * index);
}

const char* ResourceFile::NameAt(std::uint32_t tableField, std::uint32_t index) const
{
    // Takes two steps: the table entry gives an offset within the string pool, and header field 12
    // places the pool.
    return reinterpret_cast<const char*>(m_base + Field(12) + TableEntry(tableField, index));
}

}  // namespace Ostrel
