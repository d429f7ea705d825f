/*
 * Turns a rig description into one record: a fixed head, the bones in input order, then a hash
 * table held in two flat arrays of 16-bit values. The bucket count is settled first, each name's
 * hash is kept while its bone is written, and the hashes then sort the bone indices into buckets.
 * Bone names are returned with the offsets of their fields, for ResourceWriter::Write to patch.
 */
#include "model/RigWriter.h"

#include <stdexcept>

#include "Win/Hash/Hash.h"
#include "bytes/ByteWriter.h"

namespace tools {
namespace {

template <std::size_t N>
void Floats(ByteWriter& out, const std::array<float, N>& values)
{
    for (float value : values)
        out.F32(value);
}

}  // namespace

PooledRecord WriteRig(const RigInput& input)
{
    const std::vector<RigBone>& bones = input.bones;
    if (bones.size() >= RigBone::kRoot)
        throw std::invalid_argument("a rig holds at most 65534 bones, not " + std::to_string(bones.size()));
    // Finds the smallest b with 2^b at least the bone count: 5 bones give 3 bits and 8 buckets, 0
    // or 1 bone gives one bucket.
    std::uint8_t bits = 0;
    while ((std::size_t(1) << bits) < bones.size())
        ++bits;
    bits = input.hashBits.value_or(bits);
    // Has to precede the shift below, which is undefined for 64 or more bits.
    if (bits > 31)
        throw std::invalid_argument("a rig has at most 31 hash bits, not " + std::to_string(bits));
    const std::uint64_t buckets = std::uint64_t(1) << bits;
    if (buckets > 65536)
        throw std::invalid_argument("a rig of 2^" + std::to_string(bits) + " buckets does not fit in a block");

    PooledRecord record;
    ByteWriter out;
    out.Zeros(8);
    out.U8(0);  // resolved flag
    out.U8(bits);
    out.U16(std::uint16_t(bones.size()));
    const std::size_t boneTable = out.Reserve32();
    const std::size_t startTable = out.Reserve32();
    const std::size_t indexList = out.Reserve32();

    out.PatchHere32(boneTable);
    std::vector<std::uint32_t> ids;
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const RigBone& bone = bones[i];
        // With parents first, a reader such as ListRig can resolve the tree in one forward pass.
        if (bone.parent != RigBone::kRoot && bone.parent >= i)
            throw std::invalid_argument("bone " + std::to_string(i) + " (" + bone.name + ") has parent " +
                                        std::to_string(bone.parent) + ", which does not come before it");
        record.names.push_back({out.Offset32(), bone.name});
        out.U32(0);
        ids.push_back(Ostrel::HashFileName(bone.name.c_str()));
        out.U32(ids.back());
        out.U16(bone.parent);
        out.Zeros(6);
        Floats(out, bone.position);
        Floats(out, bone.rotation);
        Floats(out, bone.scale);
        Floats(out, bone.scaleOrientation);
    }

    std::vector<std::vector<std::uint16_t>> lists(buckets);
    for (std::size_t i = 0; i < bones.size(); ++i)
        lists[ids[i] & (buckets - 1)].push_back(std::uint16_t(i));
    out.PatchHere32(startTable);
    std::uint16_t start = 0;
    for (const std::vector<std::uint16_t>& list : lists) {
        out.U16(start);
        start = std::uint16_t(start + list.size());
    }
    // The extra entry ends the last bucket: bucket k spans start k to start k+1, so bucket sizes
    // 2, 0, 1, 1 give 0, 2, 2, 3, 4.
    out.U16(start);
    out.Align(4);
    out.PatchHere32(indexList);
    for (const std::vector<std::uint16_t>& list : lists)
        for (std::uint16_t bone : list)
            out.U16(bone);
    out.Align(4);
    record.bytes = out.Take();
    return record;
}

}  // namespace tools
