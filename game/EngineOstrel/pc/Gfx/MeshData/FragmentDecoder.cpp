/*
 * Builds a fragment's interleaved vertices and indices from its packed bits, or just the position
 * elements behind its triangles. Both decoders first call Attributes, which pairs each stream with
 * its base and width, then walk the per-vertex fields with a running bit position that must end
 * exactly where ReadIndices starts. MakeVertexLayout and Attributes go through the attributes in
 * the same order, and DecodeFragment relies on that to find each offset. The extent of the bit
 * stream and the bones in the bone list are checked when MeshRecord opens the fragment, so the
 * code here tests only the values the fields yield.
 */
#include "Gfx/MeshData/FragmentDecoder.h"

#include <cstring>

#include "Gfx/MeshData/BitReader.h"
#include "Gfx/Resource/BlockBytes.h"
#include "Win/Os/Format.h"
#include "d3d11/dxgiformat.h"

namespace Ostrel {
namespace {

// Rounds up to a multiple of 4: 12 stays 12, 13 becomes 16. The result fits 16 bits because each
// set count is a single byte in the record, so even 255 sets of each kind end at 32 + 255 x 28 =
// 7172.
std::uint16_t Align4(std::uint32_t offset)
{
    return std::uint16_t((offset + 3) & ~3u);
}

// One attribute of a fragment's bit stream: where its elements come from and where they go.
struct Attribute {
    // Null when only triangles are decoded, except for the skin, which points at the mesh's skin
    // table either way.
    const std::uint8_t* data;
    // Also the number of bytes copied into the vertex. It stays 0 for the skin, whose entries are
    // unpacked separately.
    std::uint32_t elementSize;
    std::uint64_t elementCount;
    std::uint32_t offset;  // in the vertex
    // Added to each field, so the width has to cover only the spread of elements in use: base 100
    // with a 3-bit field reaches elements 100 to 107.
    std::uint32_t base;
    std::uint32_t width;
    const char* what;
};

// The attributes in bit-stream order, with their bases and widths; the skin, when present, is
// attribute 1 + hasNormals.
std::vector<Attribute> Attributes(const MeshRecord& mesh, const MeshStreams* streams, const MeshFragment& fragment,
                                  const VertexLayout* layout)
{
    std::vector<Attribute> attributes;
    attributes.reserve(fragment.AttributeCount());
    // Counts layout elements, not attributes. The two differ after the skin, which is one
    // attribute but two elements.
    std::size_t element = 0;
    auto add = [&](const DecodedStream* stream, std::uint64_t count, const char* what) {
        Attribute a = {};
        if (stream != nullptr) {
            a.data = stream->data;
            a.elementSize = stream->elementSize;
        }
        a.elementCount = count;
        a.offset = layout != nullptr ? layout->elements[element].offset : 0;
        a.what = what;
        attributes.push_back(a);
        ++element;
    };
    add(streams ? &streams->positions : nullptr, mesh.Positions().ElementCount(), "position");
    if (fragment.hasNormals)
        add(streams ? &streams->normals : nullptr, mesh.Normals().ElementCount(), "normal");
    if (fragment.skinned) {
        add(nullptr, mesh.SkinEntryLimit(), "skin weight");
        attributes.back().data = mesh.SkinTable();
        ++element;  // the skin fills two elements: indices and weights
    }
    // The set number i fixes the place in the vertex, while s picks the mesh stream that fills it.
    for (std::uint32_t i = 0; i < fragment.texCoordSets; ++i) {
        const std::uint8_t s = fragment.texCoordStreams[i];
        add(streams ? &streams->texCoords[s] : nullptr, mesh.TexCoords()[s].ElementCount(), "texture coordinate");
    }
    for (std::uint32_t i = 0; i < fragment.tangentSets; ++i) {
        const std::uint8_t s = fragment.tangentStreams[i];
        add(streams ? &streams->tangents[s] : nullptr, mesh.Tangents()[s].ElementCount(), "tangent");
    }
    for (std::uint32_t i = 0; i < fragment.colourSets; ++i) {
        const std::uint8_t s = fragment.colourStreams[i];
        add(streams ? &streams->colours[s] : nullptr, mesh.Colours()[s].ElementCount(), "colour");
    }
    // The headers are packed without padding: attribute 1 has its base at bit 21 and its width at
    // bit 37. A width of 0 makes every vertex use the base element.
    for (std::size_t a = 0; a < attributes.size(); ++a) {
        attributes[a].base = ReadBits(fragment.bits, 21 * a, 16);
        attributes[a].width = ReadBits(fragment.bits, 21 * a + 16, 5);
    }
    return attributes;
}

[[noreturn]] void RefuseElement(const MeshRecord& mesh, std::uint32_t fragment, std::uint32_t vertex,
                                const Attribute& attribute, std::uint64_t element)
{
    ThrowString(mesh.Where() + FormatString(" fragment %u vertex %u names %s %u of %u", fragment, vertex,
                                            attribute.what, std::uint32_t(element),
                                            std::uint32_t(attribute.elementCount)));
}

// Reads the fragment's index fields, checking each against the vertex count.
template <class Store>
void ReadIndices(const MeshRecord& mesh, std::uint32_t index, std::size_t bit, Store&& store)
{
    const MeshFragment& fragment = mesh.Fragment(index);
    // Five vertices give BitLength(4) = 3 bits, which can also hold 5 to 7, hence the check below.
    // With one vertex the width is 0 and every index reads as 0. A count of 0 would wrap here;
    // MeshRecord::OpenFragment refuses it.
    const unsigned width = BitLength(fragment.vertexCount - 1);
    const std::uint32_t count = 3 * fragment.triangleCount;
    for (std::uint32_t i = 0; i < count; ++i, bit += width) {
        const std::uint32_t vertex = ReadBits(fragment.bits, bit, width);
        if (vertex >= fragment.vertexCount)
            ThrowString(mesh.Where() + FormatString(" fragment %u index %u names vertex %u of %u", index, i, vertex,
                                                    fragment.vertexCount));
        store(i, vertex);
    }
}

}  // namespace

// The order of the add calls must match Attributes. With normals, skin and one texture-coordinate
// set, the offsets are 0, 12, 24, 28 and 32, and the stride is 40.
VertexLayout MakeVertexLayout(const MeshFragment& fragment)
{
    VertexLayout layout;
    std::uint32_t offset = 0;
    auto add = [&](std::uint8_t kind, std::uint8_t set, std::uint32_t format, std::uint32_t size) {
        offset = Align4(offset);
        layout.elements.push_back({kind, set, std::uint16_t(offset), format});
        offset += size;
    };
    add(kVertexPosition, 0, DXGI_FORMAT_R32G32B32_FLOAT, 12);
    if (fragment.hasNormals)
        add(kVertexNormal, 0, DXGI_FORMAT_R32G32B32_FLOAT, 12);
    if (fragment.skinned) {
        add(kVertexBoneIndices, 0, DXGI_FORMAT_R8G8B8A8_UINT, 4);
        add(kVertexBoneWeights, 0, DXGI_FORMAT_R8G8B8A8_UNORM, 4);
    }
    for (std::uint32_t i = 0; i < fragment.texCoordSets; ++i)
        add(kVertexTexCoord, std::uint8_t(i), DXGI_FORMAT_R32G32_FLOAT, 8);
    for (std::uint32_t i = 0; i < fragment.tangentSets; ++i)
        add(kVertexTangent, std::uint8_t(i), DXGI_FORMAT_R32G32B32A32_FLOAT, 16);
    for (std::uint32_t i = 0; i < fragment.colourSets; ++i)
        add(kVertexColour, std::uint8_t(i), DXGI_FORMAT_R8G8B8A8_UNORM, 4);
    layout.stride = Align4(offset);
    return layout;
}

// Decodes each stream once for all fragments. The vectors keep the mesh's stream order, because
// fragments name streams by number. Raw float streams stay borrowed, so the block must remain
// loaded while this object is in use.
MeshStreams::MeshStreams(const MeshRecord& mesh) : positions(mesh.Positions().DecodeFloats())
{
    if (mesh.HasNormals())
        normals = mesh.Normals().DecodeFloats();
    for (const MeshBuffer& buffer : mesh.TexCoords())
        texCoords.push_back(buffer.DecodeFloats());
    for (const MeshBuffer& buffer : mesh.Tangents())
        tangents.push_back(buffer.DecodeFloats());
    for (const MeshBuffer& buffer : mesh.Colours())
        colours.push_back(buffer.DecodeBytes());
}

FragmentGeometry DecodeFragment(const MeshRecord& mesh, const MeshStreams& streams, std::uint32_t index)
{
    const MeshFragment& fragment = mesh.Fragment(index);
    FragmentGeometry geometry;
    geometry.layout = MakeVertexLayout(fragment);
    const std::vector<Attribute> attributes = Attributes(mesh, &streams, fragment, &geometry.layout);
    // For an unskinned fragment this is one past the last attribute, so a != skin holds for each
    // of them.
    const std::size_t skin = fragment.skinned ? 1 + fragment.hasNormals : attributes.size();

    // Palette index of each mesh bone: its position in the fragment's bone list. Bones the list
    // does not name map to 0, so every entry has a defined value.
    std::vector<std::uint8_t> palette(fragment.skinned ? mesh.BoneCount() : 0, 0);
    // A slot of 0xFFFF is skipped but still counted: the list {7, 0xFFFF, 3} maps bone 7 to 0 and
    // bone 3 to 2. A bone listed twice keeps its last slot. Slots fit a byte because the list
    // length is itself read from one byte.
    for (std::uint32_t i = 0; i < fragment.boneListLength; ++i) {
        const std::uint32_t bone = LoadU16(fragment.boneList + 2 * i);
        if (bone != 0xFFFF)
            palette[bone] = std::uint8_t(i);
    }

    const std::uint32_t stride = geometry.layout.stride;
    geometry.vertices.assign(std::size_t(stride) * fragment.vertexCount, 0);
    std::uint8_t* vertex = geometry.vertices.data();
    std::size_t bit = 21 * attributes.size();
    for (std::uint32_t v = 0; v < fragment.vertexCount; ++v, vertex += stride) {
        for (std::size_t a = 0; a < attributes.size(); ++a) {
            const Attribute& attribute = attributes[a];
            const std::uint64_t element = std::uint64_t(attribute.base) + ReadBits(fragment.bits, bit, attribute.width);
            // Advanced before the copy and skin paths part, so both leave the position at the next
            // field.
            bit += attribute.width;
            if (element >= attribute.elementCount)
                RefuseElement(mesh, index, v, attribute, element);
            // The element sizes agree with the layout's formats because MeshRecord::OpenStreams
            // insists on the component counts: three floats fill the 12 bytes of a position, four
            // colour bytes fill R8G8B8A8.
            if (a != skin) {
                std::memcpy(vertex + attribute.offset, attribute.data + element * attribute.elementSize,
                            attribute.elementSize);
                continue;
            }
            // An entry is four 16-bit mesh bone numbers followed by four weight bytes. The bone
            // numbers become palette slots; the weights go unchanged into the next layout element,
            // 4 bytes on.
            const std::uint8_t* entry = attribute.data + element * MeshRecord::kSkinEntrySize;
            for (int k = 0; k < 4; ++k) {
                const std::uint32_t bone = LoadU16(entry + 2 * k);
                if (bone >= mesh.BoneCount())
                    ThrowString(mesh.Where() + FormatString(" fragment %u vertex %u is weighted to bone %u of %u",
                                                            index, v, bone, mesh.BoneCount()));
                vertex[attribute.offset + k] = palette[bone];
            }
            std::memcpy(vertex + attribute.offset + 4, entry + 8, 4);
        }
    }

    geometry.indices.resize(3 * std::size_t(fragment.triangleCount));
    std::uint16_t* indices = geometry.indices.data();
    // The position now stands just past the last vertex's fields, where the index fields begin.
    // Narrowing to 16 bits loses nothing, as the vertex count comes from a 16-bit field.
    ReadIndices(mesh, index, bit,
                [indices](std::uint32_t i, std::uint32_t vertex) { indices[i] = std::uint16_t(vertex); });
    return geometry;
}

void DecodeFragmentTriangles(const MeshRecord& mesh, std::uint32_t index, int* out)
{
    const MeshFragment& fragment = mesh.Fragment(index);
    // Counts, bases and widths are enough here, so no stream is decoded and no layout made.
    const std::vector<Attribute> attributes = Attributes(mesh, nullptr, fragment, nullptr);
    // The position field comes first in each vertex, so stepping by the sum of the widths leads
    // from one position field to the next. The other attributes are passed over unchecked.
    std::uint32_t vertexBits = 0;
    for (const Attribute& attribute : attributes)
        vertexBits += attribute.width;
    const Attribute& position = attributes[0];
    std::vector<std::uint32_t> elements(fragment.vertexCount);
    std::size_t bit = 21 * attributes.size();
    for (std::uint32_t v = 0; v < fragment.vertexCount; ++v, bit += vertexBits) {
        const std::uint64_t element = std::uint64_t(position.base) + ReadBits(fragment.bits, bit, position.width);
        if (element >= position.elementCount)
            RefuseElement(mesh, index, v, position, element);
        elements[v] = std::uint32_t(element);
    }
    // If index field 0 names vertex 2, whose position has base 100 and field 5, out[0] becomes
    // 105.
    ReadIndices(mesh, index, bit, [&](std::uint32_t i, std::uint32_t vertex) { out[i] = int(elements[vertex]); });
}

}  // namespace Ostrel
