/*
 * Plays an animation on a pose that belongs to the instance. SetAnimation builds m_boneTracks, the
 * map from rig bone to track, and GetPose uses it through Sample when the time has moved. Bones
 * without a track are reset once in SetAnimation and then left alone by sampling.
 */
#include "Gfx/Animation/AnimationInstance.h"

#include <algorithm>

#include "Gfx/Animation/AnimationSampler.h"
#include "Win/Os/Memory.h"

namespace Ostrel {

AnimationInstance::AnimationInstance(const Reference<Rig>& rig, float startTime)
    : CountedHeader(&AnimationInstance::Destroy, this),
      m_time(startTime),
      m_boneTracks(rig->GetBoneCount(), -1),
      m_pose(Pose::Create(rig))
{
}

AnimationInstance::~AnimationInstance() = default;

Reference<AnimationInstance> AnimationInstance::Create(const Reference<Rig>& rig, const Reference<Animation>& animation,
                                                       float startTime)
{
    Reference<AnimationInstance> instance =
        Reference<AnimationInstance>::Adopt(new (AllocTag{"Animation"}) AnimationInstance(rig, startTime));
    // Called even for a null animation: every bone then has no track and gets its bind values.
    instance->SetAnimation(animation);
    return instance;
}

void AnimationInstance::SetAnimation(const Reference<Animation>& animation)
{
    m_animation = animation;
    // Cleared first, or bones would keep track numbers that belong to the previous animation.
    std::fill(m_boneTracks.begin(), m_boneTracks.end(), -1);
    const Rig& rig = **m_pose->GetRig();
    if (m_animation) {
        const AnimationRecord& record = m_animation->GetRecord();
        for (std::uint32_t track = 0; track < record.TrackCount(); ++track) {
            const int bone = rig.FindBoneById(record.TrackNameId(track));
            if (bone >= 0)
                m_boneTracks[std::size_t(bone)] = std::int32_t(track);
        }
    }
    for (std::size_t bone = 0; bone < m_boneTracks.size(); ++bone) {
        if (m_boneTracks[bone] < 0)
            m_pose->ResetBone(int(bone));
    }
    // Event windows start over with the new clip: a window from 0 continues at its first event,
    // and one from elsewhere makes GetEvents search for its place.
    m_lastWindowEnd = 0;
    m_eventPass = 0;
    m_eventCursor = 0;
}

const Reference<Pose>* AnimationInstance::GetPose()
{
    if (!m_animation) {
        // With nothing to sample, the time only counts as seen and the matrices are not updated.
        m_lastSampledTime = m_time;
    } else if (m_time != m_lastSampledTime) {
        m_lastSampledTime = m_time;
        Sample();
    }
    return &m_pose;
}

void AnimationInstance::Sample()
{
    const AnimationRecord& record = m_animation->GetRecord();
    // An animation without frames has nothing to sample; bones keep their states.
    if (record.FrameCount() != 0) {
        const FramePosition at = FrameAt(record, m_time);
        for (std::size_t bone = 0; bone < m_boneTracks.size(); ++bone) {
            if (m_boneTracks[bone] >= 0)
                SampleTrack(record, std::uint32_t(m_boneTracks[bone]), at, m_pose->GetBoneState(int(bone)));
        }
    }
    // Runs even for a clip without frames, so bones reset by SetAnimation still reach the
    // matrices.
    m_pose->UpdateMatrices();
}

void AnimationInstance::Destroy(void* argument)
{
    delete static_cast<AnimationInstance*>(argument);
}

}  // namespace Ostrel
