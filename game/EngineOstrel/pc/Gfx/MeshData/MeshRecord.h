#pragma once
// A mesh record of a resource block, read in place and checked once when opened: every
// descriptor, stream, table, fragment record, index list, bone list and fragment bit-stream
// header lies within the block, streams have the components their slot needs, and bone lists
// name bones of the mesh. Every count of a fragment is backed by its bit stream before anything
// is built: a fragment of two or more vertices takes at least a bit per attribute for each, a
// fragment of one vertex has one triangle, and the fragments' streams together fit in the
// block. The fields inside the bit streams are checked as they are decoded
// (Gfx/MeshData/FragmentDecoder.h).
//
// Mesh record (offsets from the record): position descriptor at 8, normal descriptor at 12
// (0 = none), texture-coordinate, tangent and colour stream counts at 16, 17, 18 and their
// consecutive descriptors at 20, 28, 36; bone count (u16) at 44 and bone table (56-byte
// entries) at 48; skin-weight table (12-byte entries: four u16 bones, four weight bytes) at
// 56; fragment count and records (64 bytes each) at 60 and 64; box at 68 and 80, radius at 92.

#include <cstdint>
#include <string>
#include <vector>

#include "Gfx/MeshData/MeshBuffer.h"

namespace Ostrel {

class ResourceFile;

struct MeshFragment {
    bool hasNormals = false;
    bool skinned = false;
    std::uint32_t texCoordSets = 0;
    std::uint32_t tangentSets = 0;
    std::uint32_t colourSets = 0;
    // Which mesh stream each set uses, one byte per set.
    const std::uint8_t* texCoordStreams = nullptr;
    const std::uint8_t* tangentStreams = nullptr;
    const std::uint8_t* colourStreams = nullptr;
    // u16 mesh bones, 0xFFFF for an empty slot; null when not skinned.
    const std::uint8_t* boneList = nullptr;
    std::uint32_t boneListLength = 0;
    float boxMin[3] = {};
    float boxMax[3] = {};
    float radius = 0;
    std::uint32_t vertexCount = 0;
    std::uint32_t triangleCount = 0;
    const std::uint8_t* bits = nullptr;

    // Attributes in bit-stream order: positions, normals, skin, then the sets.
    std::uint32_t AttributeCount() const { return 1 + hasNormals + skinned + texCoordSets + tangentSets + colourSets; }
};

class MeshRecord {
public:
    static constexpr std::uint32_t kRecordSize = 96;
    static constexpr std::uint32_t kFragmentSize = 64;
    static constexpr std::uint32_t kBoneSize = 56;
    static constexpr std::uint32_t kSkinEntrySize = 12;

    MeshRecord() = default;

    // Mesh meshIndex of the block. Faults throw Ostrel::Exception "Mesh <i> of \"<file>\" ..."
    // (an unknown stream encoding throws xUnsupportedMeshEncoding).
    static MeshRecord Open(const ResourceFile& block, std::uint32_t meshIndex);

    const std::string& Where() const { return m_where; }

    const MeshBuffer& Positions() const { return m_positions; }
    bool HasNormals() const { return m_hasNormals; }
    const MeshBuffer& Normals() const { return m_normals; }
    const std::vector<MeshBuffer>& TexCoords() const { return m_texCoords; }
    const std::vector<MeshBuffer>& Tangents() const { return m_tangents; }
    const std::vector<MeshBuffer>& Colours() const { return m_colours; }

    std::uint32_t BoneCount() const { return m_boneCount; }
    // The 56-byte entry of a mesh bone: u32 not read, u32 name id, 12 f32 inverse bind transform.
    const std::uint8_t* Bone(std::uint32_t index) const { return m_bones + kBoneSize * index; }
    // The skin-weight table and how many of its entries lie within the block.
    const std::uint8_t* SkinTable() const { return m_skin; }
    std::uint64_t SkinEntryLimit() const { return m_skinLimit; }

    std::uint32_t FragmentCount() const { return std::uint32_t(m_fragments.size()); }
    const MeshFragment& Fragment(std::uint32_t index) const { return m_fragments[index]; }

    const float* BoxMin() const { return m_boxMin; }
    const float* BoxMax() const { return m_boxMax; }
    float Radius() const { return m_radius; }

private:
    void OpenStreams(const std::uint8_t* block, std::uint64_t size, std::uint64_t record);
    // Returns the length of the fragment's bit stream in bytes.
    std::uint64_t OpenFragment(const std::uint8_t* block, std::uint64_t size, std::uint64_t at, std::uint32_t index);

    std::string m_where;
    MeshBuffer m_positions;
    bool m_hasNormals = false;
    MeshBuffer m_normals;
    std::vector<MeshBuffer> m_texCoords, m_tangents, m_colours;
    std::uint32_t m_boneCount = 0;
    const std::uint8_t* m_bones = nullptr;
    const std::uint8_t* m_skin = nullptr;
    std::uint64_t m_skinLimit = 0;
    std::vector<MeshFragment> m_fragments;
    float m_boxMin[3] = {};
    float m_boxMax[3] = {};
    float m_radius = 0;
};

}  // namespace Ostrel
