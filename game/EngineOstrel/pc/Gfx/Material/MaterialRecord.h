#pragma once
// A material record of a resource block, read in place and checked once when opened: the name,
// the layer-definition table entries the record uses, each used definition with its transform
// values, and each texture name lie within the block, and no definition's transform is larger
// than the 3 x 3 basis and 3 translation components a layer holds.
//
// Material record (offsets from the record): name offset at 8 (0 = none), face flags at 12
// (bit 0 front, bit 1 back), layer-definition table (u32 offsets of definitions from the
// record) at 24, definition indices (255 = none) of layers 0 to 3 at 28 to 31, of the opacity
// at 32 and of layer 4 at 33. Layer definition: colour 0x..RRGGBB, or for a textured one the
// offset of its texture's base name from the definition, at 0; flags at 4 (0x10 textured, bits
// 0 and 1 wrapping); parameter byte at 5; n at 6 and m at 7; then n x n basis values row by row
// and m translation values (f32).

#include <cstdint>
#include <string>

#include "Gfx/Resource/ResourceFile.h"

namespace Ostrel {

struct LayerDefinition {
    bool textured;
    std::uint32_t colour;     // untextured: 0x..RRGGBB
    const char* textureName;  // textured: the base name, without ".texture"
    std::uint8_t flags;
    std::uint8_t parameter;
    std::uint8_t n, m;
    const std::uint8_t* values;  // n x n + m f32
};

class MaterialRecord {
public:
    static constexpr std::uint32_t kRecordSize = 34;
    static constexpr std::uint8_t kNone = 255;
    static constexpr std::uint8_t kTextured = 0x10;
    // The slots of the definition indices at 28 to 33.
    enum Slot { kLayer0, kLayer1, kLayer2, kLayer3, kOpacity, kLayer4, kSlotCount };

    MaterialRecord() = default;

    // Material materialIndex of the block. Faults throw Ostrel::Exception
    // "Material <i> of \"<file>\" ...".
    static MaterialRecord Open(const ResourceFile& block, std::uint32_t materialIndex);

    // Null when the record names none.
    const char* Name() const { return m_name; }
    std::uint8_t FaceFlags() const { return m_fields[12]; }
    // The definition index of a slot; kNone for none.
    std::uint8_t SlotDefinition(Slot slot) const { return m_fields[28 + slot]; }
    LayerDefinition Definition(std::uint8_t index) const;
    // The definition of a slot's layer; false when the slot has none.
    bool SlotLayer(Slot slot, LayerDefinition& out) const;

private:
    const std::uint8_t* m_fields = nullptr;
    std::uint32_t m_table = 0;
    const char* m_name = nullptr;
};

}  // namespace Ostrel
