#pragma once
// A rig record of a resource block, read in place and checked once when opened: the bone table,
// the name buckets and their index list lie within the block, every bone name ends within the
// string pool, every parent comes before its child, and the buckets name bones of the rig.
//
// Rig record (offsets from the record): hash bits b at 9 (low 5 bits; 2^b buckets), bone count
// (u16) at 10, bone table (72-byte records) at 12, bucket starts (2^b + 1 u16) at 16, bucket
// index list (u16 bones) at 20. Bone record: name (string-pool offset) at 0, name id at 4,
// parent (u16, 0xFFFF = root) at 8, position (3 f32) at 16, rotation (x, y, z, w) at 28, scale
// at 44, scale orientation at 56.

#include <cstdint>
#include <string>

#include "Gfx/Resource/ResourceFile.h"

namespace Ostrel {

// One bone's local state: 14 floats.
struct BoneState {
    float position[3];
    float rotation[4];  // x, y, z, w
    float scale[3];
    float scaleOrientation[4];
};

class RigRecord {
public:
    static constexpr std::uint32_t kRecordSize = 24;
    static constexpr std::uint32_t kBoneSize = 72;
    static constexpr std::uint16_t kRoot = 0xFFFF;

    RigRecord() = default;

    // Rig rigIndex of the block. Faults throw Ostrel::Exception "Rig <i> of \"<file>\" ...".
    static RigRecord Open(const ResourceFile& block, std::uint32_t rigIndex);

    std::uint32_t BoneCount() const { return m_boneCount; }
    const char* BoneName(std::uint32_t bone) const;
    std::uint32_t BoneNameId(std::uint32_t bone) const;
    // kRoot for a root bone.
    std::uint16_t BoneParent(std::uint32_t bone) const;
    BoneState BindState(std::uint32_t bone) const;
    std::uint32_t HashBits() const { return m_hashBits; }

    // The first bone in the id's bucket whose name id is the id, or -1.
    int FindBoneById(std::uint32_t nameId) const;

private:
    const std::uint8_t* Bone(std::uint32_t bone) const { return m_bones + kBoneSize * bone; }

    const char* m_pool = nullptr;
    std::uint32_t m_boneCount = 0;
    std::uint32_t m_hashBits = 0;
    const std::uint8_t* m_bones = nullptr;
    const std::uint8_t* m_bucketStarts = nullptr;
    const std::uint8_t* m_bucketBones = nullptr;
};

}  // namespace Ostrel
