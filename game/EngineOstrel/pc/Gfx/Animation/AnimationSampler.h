#pragma once
// Sampling an animation's tracks at a time.

#include <cstdint>

#include "Gfx/Animation/AnimationRecord.h"
#include "Gfx/Rig/RigRecord.h"

namespace Ostrel {

struct FramePosition {
    std::uint32_t frame;  // interpolated towards the next frame
    float fraction;       // 0 to 1
};

// s = time x rate: frame = whole frames of s modulo (frames - 1), so the clip loops through
// frame 0 after its duration; fraction = s - floor(s). Fewer than two frames always give frame
// 0 and fraction 0. A negative or non-finite time counts as 0.
FramePosition FrameAt(const AnimationRecord& animation, float time);

// Writes the track's channels at the position into the state: a per-frame channel interpolated
// between the frame and the next (positions and scales linearly, rotations and scale
// orientations by slerp), a constant one copied. The animation has at least one frame.
void SampleTrack(const AnimationRecord& animation, std::uint32_t track, FramePosition at, BoneState& state);

}  // namespace Ostrel
