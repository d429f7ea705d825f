#pragma once
// Writes material records for resource blocks: the 36-byte record, the layer-definition table
// and the definitions (a colour, or a texture's base name, with wrapping, the parameter byte
// and an n x n basis block with m translation values), then the material's name. Input the
// format cannot hold (a transform larger than 3 x 3 and 3, values that do not match n and m, a
// slot naming a definition that does not exist) throws std::invalid_argument.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct MaterialLayerDefinition {
    std::uint32_t colour = 0xFFFFFF;  // 0xRRGGBB, when untextured
    std::string texture;              // base name without ".texture"; empty: untextured
    std::uint8_t wrap = 3;            // bits 0 and 1: wrapping (any set wraps both ways)
    std::uint8_t parameter = 0;
    std::uint8_t n = 0;         // the basis block is n x n
    std::vector<float> values;  // n x n basis values row by row, then the translation values
};

struct MaterialInput {
    static constexpr std::uint8_t kNone = 255;
    // The slots that name definitions.
    enum Slot { kLayer0, kLayer1, kLayer2, kLayer3, kOpacity, kLayer4 };

    std::string name;        // empty: none
    std::uint8_t faces = 1;  // bit 0 front faces drawn, bit 1 back faces drawn
    std::vector<MaterialLayerDefinition> definitions;
    // The definition index of layers 0 to 3, the opacity and layer 4; kNone for none.
    std::array<std::uint8_t, 6> slots = {kNone, kNone, kNone, kNone, kNone, kNone};
};

std::vector<std::uint8_t> WriteMaterial(const MaterialInput& input);

}  // namespace tools
