/*
 * Opens one rig of a resource block where it lies and reads bones out of it on demand. Open checks
 * the record, its three tables and then each bone, and leaves pointers into the block; the
 * accessors and FindBoneById follow those pointers with no range check of their own. A RigRecord
 * therefore works only while the block's bytes stay in place, and bone arguments must be below
 * BoneCount().
 */
#include "Gfx/Rig/RigRecord.h"

#include "Gfx/Resource/BlockBytes.h"
#include "Win/Os/Exception.h"
#include "Win/Os/Format.h"

namespace Ostrel {
namespace {

void LoadFloats(const std::uint8_t* at, float* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = LoadF32(at + 4 * i);
}

}  // namespace

RigRecord RigRecord::Open(const ResourceFile& block, std::uint32_t rigIndex)
{
    const std::string where = FormatString("Rig %u of \"%s\"", rigIndex, block.Name());
    if (rigIndex >= block.RigCount() || block.RigRecord(rigIndex) == 0)
        ThrowString(where + FormatString(" does not exist: the file has %u rigs", block.RigCount()));
    const std::uint64_t size = block.Size();
    const std::uint64_t record = block.RigRecord(rigIndex);
    if (!Within(record, kRecordSize, size))
        ThrowString(where + " does not fit in the block");
    const std::uint8_t* fields = block.Base() + record;

    RigRecord rig;
    rig.m_hashBits = fields[9] & 31u;
    rig.m_boneCount = LoadU16(fields + 10);
    // A rig without bones returns before its tables are looked at, so their pointers stay null.
    if (rig.m_boneCount == 0)
        return rig;
    // The named tables, checked as offsets from the record.
    auto table = [&](std::uint32_t field, std::uint64_t bytes, const char* what) {
        const std::uint32_t offset = LoadU32(fields + field);
        if (offset == 0 || !Within(record + offset, bytes, size))
            ThrowString(where + FormatString(" has its %s outside the block", what));
        return block.Base() + record + offset;
    };
    rig.m_bones = table(12, std::uint64_t(rig.m_boneCount) * kBoneSize,
                        FormatString("table of %u bones", rig.m_boneCount).c_str());
    // With 3 hash bits there are 8 buckets and 9 starts, 18 bytes; the ninth start is the length
    // of the index list. The sizes are 64-bit because 31 hash bits need 2^32 + 2 bytes.
    const std::uint64_t buckets = std::uint64_t(1) << rig.m_hashBits;
    rig.m_bucketStarts =
        table(16, (buckets + 1) * 2, FormatString("%Lu bucket starts", (unsigned long long)buckets).c_str());
    const std::uint16_t listed = LoadU16(rig.m_bucketStarts + 2 * buckets);
    rig.m_bucketBones = table(20, std::uint64_t(listed) * 2, FormatString("index list of %u bones", listed).c_str());
    // Only the upper bound of a start is checked, not the order of the starts: a bucket whose
    // start is past its end is an empty loop in FindBoneById.
    for (std::uint64_t k = 0; k < buckets; ++k) {
        if (LoadU16(rig.m_bucketStarts + 2 * k) > listed)
            ThrowString(where + FormatString(" has bucket %Lu starting past its %u listed bones", (unsigned long long)k,
                                             listed));
    }
    for (std::uint32_t i = 0; i < listed; ++i) {
        if (LoadU16(rig.m_bucketBones + 2 * i) >= rig.m_boneCount)
            ThrowString(where + FormatString(" lists bone %u of %u in its buckets", LoadU16(rig.m_bucketBones + 2 * i),
                                             rig.m_boneCount));
    }

    rig.m_pool = reinterpret_cast<const char*>(block.Base() + LoadU32(block.Base() + 12));
    for (std::uint32_t bone = 0; bone < rig.m_boneCount; ++bone) {
        if (!block.PoolTextEnds(LoadU32(rig.Bone(bone))))
            ThrowString(where + FormatString(" has bone %u whose name does not end within the block", bone));
        const std::uint16_t parent = rig.BoneParent(bone);
        // A parent is either kRoot or a lower index, so bone 0 must be a root and a walk up the
        // parents always ends.
        if (parent != kRoot && parent >= bone)
            ThrowString(where + FormatString(" has bone %u whose parent %u does not come before it", bone, parent));
    }
    return rig;
}

const char* RigRecord::BoneName(std::uint32_t bone) const
{
    return m_pool + LoadU32(Bone(bone));
}

std::uint32_t RigRecord::BoneNameId(std::uint32_t bone) const
{
    return LoadU32(Bone(bone) + 4);
}

std::uint16_t RigRecord::BoneParent(std::uint32_t bone) const
{
    return LoadU16(Bone(bone) + 8);
}

BoneState RigRecord::BindState(std::uint32_t bone) const
{
    BoneState state;
    LoadFloats(Bone(bone) + 16, state.position, 3);
    LoadFloats(Bone(bone) + 28, state.rotation, 4);
    LoadFloats(Bone(bone) + 44, state.scale, 3);
    LoadFloats(Bone(bone) + 56, state.scaleOrientation, 4);
    return state;
}

int RigRecord::FindBoneById(std::uint32_t nameId) const
{
    // Also covers a default-constructed record, whose bucket pointers are null.
    if (m_boneCount == 0)
        return -1;
    // The low hash bits pick the bucket: with 3 bits, id 0x2D gives 5, and starts 5 and 6 bound
    // its part of the list. Ids that share those bits share a bucket, so the full id is compared
    // below.
    const std::uint32_t bucket = nameId & ((std::uint64_t(1) << m_hashBits) - 1);
    const std::uint16_t end = LoadU16(m_bucketStarts + 2 * (bucket + 1));
    for (std::uint16_t i = LoadU16(m_bucketStarts + 2 * bucket); i < end; ++i) {
        const std::uint16_t bone = LoadU16(m_bucketBones + 2 * i);
        if (BoneNameId(bone) == nameId)
            return bone;
    }
    return -1;
}

}  // namespace Ostrel
