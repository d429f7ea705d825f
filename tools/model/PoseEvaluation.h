#pragma once
// The kit's own evaluation of a rig posed by an animation at a time, in double precision, so
// that what the engine samples from a written file can be checked against the keys it was
// written from. Each rig bone takes the last track of its name (in any letter case), or keeps
// its bind values; the clip loops through frame 0 after its duration.

#include <array>
#include <vector>

#include "model/AnimationWriter.h"
#include "model/RigWriter.h"

namespace tools {

// A bone's world transform: p' = p x basis + t, rows as the engine keeps them.
struct BoneMatrix {
    std::array<std::array<double, 3>, 3> basis;
    std::array<double, 3> t;
};

std::vector<BoneMatrix> EvaluatePose(const RigInput& rig, const AnimationInput& animation, double time);

}  // namespace tools
