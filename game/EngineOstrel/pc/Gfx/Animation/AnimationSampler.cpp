/*
 * Turns a time into a pair of neighbouring frames and a blend fraction, then blends a track's four
 * channels into a bone state. FrameAt needs only the frame count and rate, so one result serves
 * all tracks of the same animation. SampleTrack trusts that position and does no range check.
 */
#include "Gfx/Animation/AnimationSampler.h"

#include <algorithm>
#include <cmath>

#include "Gfx/Resource/BlockBytes.h"
#include "Win/Math/Quaternion.h"

namespace Ostrel {
namespace {

Quaternion LoadQuaternion(const std::uint8_t* at)
{
    return {LoadF32(at), LoadF32(at + 4), LoadF32(at + 8), LoadF32(at + 12)};
}

}  // namespace

FramePosition FrameAt(const AnimationRecord& animation, float time)
{
    const std::uint32_t frames = animation.FrameCount();
    if (frames < 2)
        return {0, 0.0f};
    // A product that overflows to infinity is caught below along with a bad time, before the
    // conversion to an integer.
    float s = time * animation.FramesPerSecond();
    if (!std::isfinite(s) || s < 0)
        s = 0;
    // In double, so that whole frames beyond 2^32 wrap as exactly as those below.
    const double whole = std::trunc(double(s));
    // The remainder is at most frames - 2, so the following frame exists too. With 31 frames at 30
    // per second, time 1.25 gives s = 37.5, hence frame 37 mod 30 = 7 and fraction 0.5.
    const std::uint32_t frame = std::uint32_t(std::fmod(whole, double(frames - 1)));
    return {frame, std::clamp(s - std::floor(s), 0.0f, 1.0f)};
}

void SampleTrack(const AnimationRecord& animation, std::uint32_t track, FramePosition at, BoneState& state)
{
    float* const targets[AnimationRecord::kChannelCount] = {state.position, state.rotation, state.scale,
                                                            state.scaleOrientation};
    // A single-frame animation has no following frame, so its per-frame channels blend frame 0
    // with itself.
    const std::uint32_t next = animation.FrameCount() >= 2 ? at.frame + 1 : at.frame;
    for (int c = 0; c < AnimationRecord::kChannelCount; ++c) {
        const Channel channel = Channel(c);
        const std::uint32_t width = AnimationRecord::kChannelWidths[c];
        const std::uint8_t* samples = animation.Samples(track, channel);
        float* target = targets[c];
        if (!animation.PerFrame(track, channel)) {
            for (std::uint32_t i = 0; i < width; ++i)
                target[i] = LoadF32(samples + 4 * i);
            continue;
        }
        // The 64-bit factor widens the whole offset, so a high frame number does not wrap it.
        const std::uint8_t* from = samples + 4 * width * std::uint64_t(at.frame);
        const std::uint8_t* to = samples + 4 * width * std::uint64_t(next);
        // Both of these hold quaternions, for which a blend of each component alone would not keep
        // unit length.
        if (channel == Channel::Rotation || channel == Channel::ScaleOrientation) {
            Quaternion q;
            QuaternionSlerp(LoadQuaternion(from), LoadQuaternion(to), at.fraction, q);
            target[0] = q.x, target[1] = q.y, target[2] = q.z, target[3] = q.w;
        } else {
            for (std::uint32_t i = 0; i < width; ++i)
                target[i] = (1 - at.fraction) * LoadF32(from + 4 * i) + at.fraction * LoadF32(to + 4 * i);
        }
    }
}

}  // namespace Ostrel
