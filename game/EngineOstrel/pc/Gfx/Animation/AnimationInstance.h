#pragma once
// One animation played on its own pose of a rig. The caller sets the time and asks for the
// pose, which is resampled only when the time has changed since the last sample, and asks for
// the events of a time window. An instance belongs to its creator and is used by one thread at
// a time.

#include <cstdint>
#include <vector>

#include "Gfx/Animation/Animation.h"
#include "Gfx/Rig/Pose.h"

namespace Ostrel {

// What GetEvents writes for one event.
struct AnimationEvent {
    std::int32_t bone;  // the rig's bone of the event's track name; -1 when the rig has none
    const char* name;   // owned by the animation
    float time;         // seconds, on the caller's time line
};

class AnimationInstance : public CountedHeader {
public:
    // An instance at startTime with a new pose of the rig, playing the animation (null allowed).
    static Reference<AnimationInstance> Create(const Reference<Rig>& rig, const Reference<Animation>& animation,
                                               float startTime);

    // Maps each rig bone to the last track of its name; bones without a track go back to their
    // bind values. The pose follows at the next GetPose whose time differs from the last one
    // sampled.
    void SetAnimation(const Reference<Animation>& animation);
    const Reference<Animation>* GetAnimation() const { return &m_animation; }

    void SetTime(float seconds) { m_time = seconds; }
    float GetTime() const { return m_time; }

    // The pose, sampled first when the time has changed since the last sample.
    const Reference<Pose>* GetPose();
    const Reference<Rig>* GetRig() const { return m_pose->GetRig(); }

    // Writes at most max events whose times fall in [from, to), times taken modulo the duration
    // (a window past the end goes on from 0, once per pass), and returns how many it wrote.
    // Events past max are left out, and a trace line says so. Consecutive windows continue
    // from where the last one ended.
    int GetEvents(float from, float to, AnimationEvent* out, std::uint32_t max);

    static void Destroy(void* instance);

    AnimationInstance(const AnimationInstance&) = delete;
    AnimationInstance& operator=(const AnimationInstance&) = delete;

private:
    AnimationInstance(const Reference<Rig>& rig, float startTime);
    ~AnimationInstance();

    void Sample();

    Reference<Animation> m_animation;
    float m_time;
    std::vector<std::int32_t> m_boneTracks;  // per rig bone; -1: none
    Reference<Pose> m_pose;
    float m_lastSampledTime = -1.0f;
    // Where the last event window ended, and the first event (a pass of the clip, an event of
    // it) at or past that end.
    float m_lastWindowEnd = 0.0f;
    double m_eventPass = 0;
    std::uint32_t m_eventCursor = 0;
};

}  // namespace Ostrel
