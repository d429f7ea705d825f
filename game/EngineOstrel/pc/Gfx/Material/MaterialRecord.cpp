/*
 * Checks a material record once and then reads it in place. Open follows each offset the record
 * uses, from record to table to definition to texture name, and tests each range before reading
 * from it. Definition and SlotLayer repeat the same steps without tests, so they depend on Open
 * having succeeded and on the block's bytes staying in place.
 */
#include "Gfx/Material/MaterialRecord.h"

#include "Gfx/Resource/BlockBytes.h"
#include "Win/Os/Exception.h"
#include "Win/Os/Format.h"

namespace Ostrel {

MaterialRecord MaterialRecord::Open(const ResourceFile& block, std::uint32_t materialIndex)
{
    const std::string where = FormatString("Material %u of \"%s\"", materialIndex, block.Name());
    // The index is tested first, so the record offset is looked up only for an existing entry. An
    // offset of 0 marks a missing material.
    if (materialIndex >= block.MaterialCount() || block.MaterialRecord(materialIndex) == 0)
        ThrowString(where + FormatString(" does not exist: the file has %u materials", block.MaterialCount()));
    const std::uint64_t size = block.Size();
    const std::uint64_t record = block.MaterialRecord(materialIndex);
    if (!Within(record, kRecordSize, size))
        ThrowString(where + " does not fit in the block");

    // From here the fixed fields can be read, as all 34 bytes are known to fit. Offsets are added
    // in 64 bits, so a large one cannot wrap round and pass a check.
    MaterialRecord material;
    material.m_fields = block.Base() + record;
    if (const std::uint32_t name = LoadU32(material.m_fields + 8); name != 0) {
        if (!block.TextEnds(record + name))
            ThrowString(where + " has a name that does not end within the block");
        material.m_name = reinterpret_cast<const char*>(material.m_fields + name);
    }
    const std::uint32_t table = LoadU32(material.m_fields + 24);
    material.m_table = table;
    // Only definitions named by a slot are checked; other table entries may hold anything.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const std::uint8_t index = material.SlotDefinition(Slot(slot));
        if (index == kNone)
            continue;
        if (table == 0 || !Within(record + table + 4 * std::uint64_t(index), 4, size))
            ThrowString(where + FormatString(" uses layer definition %u outside the block", index));
        const std::uint64_t definition = record + LoadU32(material.m_fields + table + 4 * index);
        // The 8 fixed bytes have to fit before n and m are read from them.
        if (!Within(definition, 8, size))
            ThrowString(where + FormatString(" has layer definition %u outside the block", index));
        const std::uint8_t* fields = block.Base() + definition;
        const std::uint8_t n = fields[6], m = fields[7];
        if (n > 3 || m > 3)
            ThrowString(where + FormatString(" has layer definition %u with a %u x %u basis and %u translation values; "
                                             "a layer holds 3 x 3 and 3",
                                             index, n, n, m));
        // With n = 2 and m = 2, 4 * (4 + 2) = 24 bytes must follow the 8 fixed ones.
        if (!Within(definition + 8, 4 * std::uint64_t(n * n + m), size))
            ThrowString(where + FormatString(" has the transform of layer definition %u outside the block", index));
        if ((fields[4] & kTextured) != 0 && !block.TextEnds(definition + LoadU32(fields)))
            ThrowString(
                where +
                FormatString(" has layer definition %u whose texture name does not end within the block", index));
    }
    return material;
}

// Pass only an index that a slot of this record holds, as the others were not checked. The first
// word goes into colour either way, but for a textured definition it is the name's offset.
LayerDefinition MaterialRecord::Definition(std::uint8_t index) const
{
    const std::uint8_t* fields = m_fields + LoadU32(m_fields + m_table + 4 * index);
    const bool textured = (fields[4] & kTextured) != 0;
    return {textured,  LoadU32(fields), textured ? reinterpret_cast<const char*>(fields + LoadU32(fields)) : nullptr,
            fields[4], fields[5],       fields[6],
            fields[7], fields + 8};
}

// Leaves out untouched when the slot is empty.
bool MaterialRecord::SlotLayer(Slot slot, LayerDefinition& out) const
{
    const std::uint8_t index = SlotDefinition(slot);
    if (index == kNone)
        return false;
    out = Definition(index);
    return true;
}

}  // namespace Ostrel
