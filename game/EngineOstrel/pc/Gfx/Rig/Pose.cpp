/*
 * Turns the states of a rig's bones into world matrices. A new pose starts from the bind states
 * and computes its matrices at once. Later edits to a state leave the matrices as they were until
 * UpdateMatrices runs.
 */
#include "Gfx/Rig/Pose.h"

#include <cmath>

#include "Win/Math/Quaternion.h"
#include "Win/Os/Memory.h"

namespace Ostrel {
namespace {

Quaternion ToQuaternion(const float q[4])
{
    return {q[0], q[1], q[2], q[3]};
}

Matrix<3, 3, float> Transpose(const Matrix<3, 3, float>& m)
{
    Matrix<3, 3, float> out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.m[r][c] = m.m[c][r];
    return out;
}

}  // namespace

Xfm<3, float> BoneLocalTransform(const BoneState& state)
{
    const float* scale = state.scale;
    Xfm<3, float> local;
    const Matrix<3, 3, float> rotation = QuaternionToMatrix(ToQuaternion(state.rotation));
    // Both comparisons are against the first scale, which then serves all axes: 1, 1.0005, 1 is
    // treated as 1 throughout, and the scale orientation is ignored.
    if (std::fabs(scale[0] - scale[1]) < 0.001f && std::fabs(scale[0] - scale[2]) < 0.001f) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                local.basis.m[r][c] = rotation.m[r][c] * scale[0];
    } else {
        const Matrix<3, 3, float> axes = QuaternionToMatrix(ToQuaternion(state.scaleOrientation));
        // Builds transposed axes, scale, axes, rotation, in that order; multiplying column c by
        // scale[c] applies the scale on the right of the transpose. For a pure rotation the
        // transpose is the inverse, so the axes turn back after scaling.
        Matrix<3, 3, float> scaled = Transpose(axes);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                scaled.m[r][c] *= scale[c];
        local.basis = Matrix<3, 3, float>::Multiply(Matrix<3, 3, float>::Multiply(scaled, axes), rotation);
    }
    local.t = {state.position[0], state.position[1], state.position[2]};
    return local;
}

Pose::Pose(const Reference<Rig>& rig)
    : CountedHeader(&Pose::Destroy, this),
      m_rig(rig),
      m_states(rig->GetBoneCount()),
      m_matrices(rig->GetBoneCount())
{
    for (std::uint32_t bone = 0; bone < m_states.size(); ++bone)
        ResetBone(int(bone));
    UpdateMatrices();
}

Pose::~Pose() = default;

Reference<Pose> Pose::Create(const Reference<Rig>& rig)
{
    return Reference<Pose>::Adopt(new (AllocTag{"Pose"}) Pose(rig));
}

void Pose::ResetBone(int bone)
{
    m_states[std::size_t(bone)] = m_rig->GetRecord().BindState(std::uint32_t(bone));
}

void Pose::UpdateMatrices()
{
    const RigRecord& record = m_rig->GetRecord();
    for (std::uint32_t bone = 0; bone < m_states.size(); ++bone) {
        m_matrices[bone] = BoneLocalTransform(m_states[bone]);
        // The parent's matrix must already be finished in this pass, so a parent needs a lower
        // index than its children: bone 5 under bone 2 uses the matrix just made for 2. A root
        // bone's local matrix is its world matrix.
        const std::uint16_t parent = record.BoneParent(bone);
        if (parent != RigRecord::kRoot)
            m_matrices[bone].MulAssign(m_matrices[parent]);
    }
}

void Pose::Destroy(void* argument)
{
    delete static_cast<Pose*>(argument);
}

}  // namespace Ostrel
