#pragma once
// One state per bone of a rig (position, rotation, scale, scale orientation) and the bone world
// matrices derived from it. A pose belongs to its creator and is used by one thread at a time.

#include <cstdint>
#include <vector>

#include "Gfx/Rig/Rig.h"
#include "Ostrel/core/Counted.h"
#include "Win/Math/Xfm.h"

namespace Ostrel {

class Pose : public CountedHeader {
public:
    // A pose in the rig's bind values with its matrices computed.
    static Reference<Pose> Create(const Reference<Rig>& rig);

    const Reference<Rig>* GetRig() const { return &m_rig; }
    std::uint32_t GetBoneCount() const { return std::uint32_t(m_states.size()); }
    BoneState& GetBoneState(int bone) { return m_states[std::size_t(bone)]; }
    const BoneState& GetBoneState(int bone) const { return m_states[std::size_t(bone)]; }
    const Xfm<3, float>* GetBoneTransform(int bone) const { return &m_matrices[std::size_t(bone)]; }

    // The state of a bone back to the rig's bind values; its matrix follows at the next update.
    void ResetBone(int bone);
    // Every bone's world matrix from its state and its parent's matrix, parents first.
    void UpdateMatrices();

    static void Destroy(void* pose);

    Pose(const Pose&) = delete;
    Pose& operator=(const Pose&) = delete;

private:
    explicit Pose(const Reference<Rig>& rig);
    ~Pose();

    Reference<Rig> m_rig;
    std::vector<BoneState> m_states;
    std::vector<Xfm<3, float>> m_matrices;
};

// The local matrix of a bone state: rotation times a uniform scale when the three scales agree
// within 0.001, otherwise the scale applied along the scale orientation's axes first.
Xfm<3, float> BoneLocalTransform(const BoneState& state);

}  // namespace Ostrel
