/*
 * Serialises one material as a fixed record, a table of definition offsets, the layer definitions
 * and the name. Offset fields are reserved first and patched when the writer reaches their
 * targets, so the order of the writes is the layout. Limits are tested partly up front and partly
 * per definition; a failure throws, and no partial record is returned.
 */
#include "model/MaterialWriter.h"

#include <stdexcept>

#include "bytes/ByteWriter.h"

namespace tools {

std::vector<std::uint8_t> WriteMaterial(const MaterialInput& input)
{
    // Index 255 marks an empty slot, so the definition count has to stay below it.
    if (input.definitions.size() >= MaterialInput::kNone)
        throw std::invalid_argument("a material holds at most 254 layer definitions");
    for (std::uint8_t slot : input.slots) {
        if (slot != MaterialInput::kNone && slot >= input.definitions.size())
            throw std::invalid_argument("a material slot names layer definition " + std::to_string(slot) + " of " +
                                        std::to_string(input.definitions.size()));
    }
    ByteWriter out;
    out.Zeros(8);
    const std::size_t name = out.Reserve32();
    out.U8(input.faces);
    out.Zeros(11);
    const std::size_t table = out.Reserve32();
    for (std::uint8_t slot : input.slots)
        out.U8(slot);
    // The six slot bytes end at offset 34; the padding completes the 36-byte record.
    out.Align(4);

    std::vector<std::size_t> entries;
    if (!input.definitions.empty()) {
        out.PatchHere32(table);
        // All entries are reserved before the first definition is written, which keeps the table
        // contiguous.
        for (std::size_t i = 0; i < input.definitions.size(); ++i)
            entries.push_back(out.Reserve32());
    }
    for (std::size_t i = 0; i < input.definitions.size(); ++i) {
        const MaterialLayerDefinition& definition = input.definitions[i];
        // The tests rely on their order: the size must be known to reach n x n before the unsigned
        // subtraction, which would wrap otherwise. With n = 2, four to seven values pass.
        if (definition.n > 3 || definition.values.size() < std::size_t(definition.n) * definition.n ||
            definition.values.size() - std::size_t(definition.n) * definition.n > 3)
            throw std::invalid_argument("layer definition " + std::to_string(i) + " has a " +
                                        std::to_string(definition.n) + " x " + std::to_string(definition.n) +
                                        " basis and " + std::to_string(definition.values.size()) +
                                        " values; a layer holds 3 x 3 and 3 translation values");
        const bool textured = !definition.texture.empty();
        const std::uint32_t start = out.Offset32();
        out.PatchHere32(entries[i]);
        // This word has two meanings, told apart by bit 0x10 of the next byte: the distance from
        // the definition's start to the texture name, or the colour.
        const std::size_t word = out.Reserve32();
        out.U8(std::uint8_t((textured ? 0x10 : 0) | (definition.wrap & 3)));
        out.U8(definition.parameter);
        out.U8(definition.n);
        out.U8(std::uint8_t(definition.values.size() - std::size_t(definition.n) * definition.n));
        for (float value : definition.values)
            out.F32(value);
        if (textured) {
            out.Patch32(word, out.Offset32() - start);
            out.Text(definition.texture);
            out.Align(4);
        } else {
            out.Patch32(word, definition.colour & 0xFFFFFF);
        }
    }
    if (!input.name.empty()) {
        out.PatchHere32(name);
        out.Text(input.name);
    }
    out.Align(4);
    return out.Take();
}

}  // namespace tools
