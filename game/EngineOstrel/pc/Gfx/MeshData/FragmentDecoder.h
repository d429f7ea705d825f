#pragma once
// Turns a fragment's bit stream into vertices and 16-bit indices in the fragment's vertex
// layout. Each field is checked as it is read: an element past its stream, a skin entry past
// the block or naming a bone past the mesh's, and an index naming a vertex past the fragment's
// count all throw Ostrel::Exception naming the mesh and fragment.
//
// Bit stream: per attribute (positions, normals, skin, texture-coordinate, tangent and colour
// sets, as the fragment has them) a 16-bit base and a 5-bit width; then per vertex one
// unsigned field per attribute, the element being base + field; then 3 x triangle count index
// fields of bit length (vertex count - 1) bits.

#include <cstdint>
#include <vector>

#include "Gfx/MeshData/MeshBuffer.h"
#include "Gfx/MeshData/MeshRecord.h"

namespace Ostrel {

enum VertexKind : std::uint8_t {
    kVertexPosition = 0,
    kVertexNormal = 1,
    kVertexBoneIndices = 2,
    kVertexBoneWeights = 3,
    kVertexTexCoord = 4,
    kVertexTangent = 5,
    kVertexColour = 6,
};

struct VertexElement {
    std::uint8_t kind;
    std::uint8_t setIndex;  // the set's number within its kind
    std::uint16_t offset;
    std::uint32_t format;  // DXGI_FORMAT
};

struct VertexLayout {
    std::vector<VertexElement> elements;
    std::uint32_t stride = 0;
};

// Position (R32G32B32_FLOAT) at 0, then as present: normal (R32G32B32_FLOAT), bone indices
// (R8G8B8A8_UINT) and weights (R8G8B8A8_UNORM), texture-coordinate sets (R32G32_FLOAT), tangent
// sets (R32G32B32A32_FLOAT) and colour sets (R8G8B8A8_UNORM), each at a multiple of 4.
VertexLayout MakeVertexLayout(const MeshFragment& fragment);

// Every stream of a mesh decoded for building its fragments: floats for positions, normals,
// texture coordinates and tangents, bytes for colours.
struct MeshStreams {
    explicit MeshStreams(const MeshRecord& mesh);

    DecodedStream positions;
    DecodedStream normals;
    std::vector<DecodedStream> texCoords, tangents, colours;
};

struct FragmentGeometry {
    VertexLayout layout;
    std::vector<std::uint8_t> vertices;  // stride x vertex count bytes
    std::vector<std::uint16_t> indices;  // 3 x triangle count
};

FragmentGeometry DecodeFragment(const MeshRecord& mesh, const MeshStreams& streams, std::uint32_t fragment);

// For each index of the fragment, the position-stream element of the vertex it names
// (3 x triangle count values).
void DecodeFragmentTriangles(const MeshRecord& mesh, std::uint32_t fragment, int* out);

}  // namespace Ostrel
