#pragma once
// Writes rig records for resource blocks: the 24-byte record, the 72-byte bone records with
// their name ids, and the name buckets (2^b of them, the bones of each listed in bone order).
// Bone names go to the resource's string pool. A parent that does not come before its bone,
// more bones than the format holds, or more hash bits than 31 throw std::invalid_argument.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/ResourceWriter.h"

namespace tools {

struct RigBone {
    static constexpr std::uint16_t kRoot = 0xFFFF;

    std::string name;
    std::uint16_t parent = kRoot;
    std::array<float, 3> position = {0, 0, 0};
    std::array<float, 4> rotation = {0, 0, 0, 1};  // x, y, z, w
    std::array<float, 3> scale = {1, 1, 1};
    std::array<float, 4> scaleOrientation = {0, 0, 0, 1};
};

struct RigInput {
    std::vector<RigBone> bones;
    // b: 2^b buckets; by default the fewest with at least one bucket per bone.
    std::optional<std::uint8_t> hashBits;
};

PooledRecord WriteRig(const RigInput& input);

}  // namespace tools
