/*
 * Matches mesh bones to rig bones by name id once, so that skinned draws can use a plain index
 * table. The constructor validates every skinned fragment along the way, and Get shares the
 * finished object through the registry. The free functions decode the mesh record for both this
 * code and the fragment's draws.
 */
#include "Gfx/Fragment/BoundSkin.h"

#include <cstring>

#include "Gx/Lighting/Lighting.h"
#include "Win/Os/Exception.h"
#include "Win/Os/Memory.h"

namespace Ostrel {

// Entries are 16-bit, low byte first, and read bytewise so that alignment does not matter: bytes
// 07 01 give 0x0107 = 263.
std::uint16_t BoneListEntry(const MeshFragment& fragment, std::uint32_t entry)
{
    const std::uint8_t* at = fragment.boneList + 2 * entry;
    return std::uint16_t(at[0] | at[1] << 8);
}

// The transform is 12 floats at byte 8 of the bone record, copied bit for bit; the assertion
// guards that layout.
Xfm<3, float> InverseBind(const MeshRecord& mesh, std::uint32_t bone)
{
    Xfm<3, float> xfm;
    static_assert(sizeof xfm == 12 * sizeof(float));
    std::memcpy(&xfm, mesh.Bone(bone) + 8, sizeof xfm);
    return xfm;
}

void CheckBoneList(const Mesh& mesh, std::uint32_t fragment)
{
    const MeshFragment& f = mesh.GetRecord().Fragment(fragment);
    if (f.skinned && f.boneListLength > GfxSubsystem::kMaxBones)
        ThrowFormat("%s, fragment %u: the bone list has %u bones, more than the %u a draw carries",
                    mesh.GetRecord().Where().c_str(), fragment, f.boneListLength, GfxSubsystem::kMaxBones);
}

BoundSkin::BoundSkin(const Reference<Rig>& rig, const Reference<Mesh>& mesh)
    : CachedObject(&BoundSkin::Destroy, this),
      m_rig(rig),
      m_mesh(mesh)
{
    const MeshRecord& record = mesh->GetRecord();
    m_boneMap.resize(record.BoneCount());
    for (std::uint32_t bone = 0; bone < record.BoneCount(); ++bone) {
        std::uint32_t nameId;
        std::memcpy(&nameId, record.Bone(bone) + 4, sizeof nameId);
        // A negative result marks a bone the rig lacks. That is accepted here and becomes an error
        // below only if a bone list names it.
        m_boneMap[bone] = std::int16_t(rig->FindBoneById(nameId));
    }
    // A skinned draw reads the pose at the rig bone of every listed mesh bone.
    for (std::uint32_t fragment = 0; fragment < record.FragmentCount(); ++fragment) {
        // Checks the length before this fragment's entries are read.
        CheckBoneList(*mesh, fragment);
        const MeshFragment& f = record.Fragment(fragment);
        for (std::uint32_t entry = 0; f.skinned && entry < f.boneListLength; ++entry) {
            const std::uint16_t bone = BoneListEntry(f, entry);
            if (bone != 0xFFFF && m_boneMap[bone] < 0) {
                std::uint32_t nameId;
                std::memcpy(&nameId, record.Bone(bone) + 4, sizeof nameId);
                ThrowFormat("%s, fragment %u: skin bone %u (name id %08X) is not in the rig", record.Where().c_str(),
                            fragment, unsigned(bone), nameId);
            }
        }
    }
}

BoundSkin::~BoundSkin() = default;

Reference<BoundSkin> BoundSkin::Get(const Reference<Rig>& rig, const Reference<Mesh>& mesh)
{
    const Rig* rigObject = rig.Get();
    const Mesh* meshObject = mesh.Get();
    // The key is a sum, so different pairs can collide: 5 + 9 and 6 + 8 both give 14. The
    // predicate therefore compares the actual rig and mesh objects.
    return ResourceRegistry::Get<BoundSkin>(
        CacheKind::BoundSkin, rig->cacheKey + mesh->cacheKey,
        [&](const BoundSkin& skin) { return skin.m_rig.Get() == rigObject && skin.m_mesh.Get() == meshObject; },
        [&] { return new (AllocTag{"BoundSkin"}) BoundSkin(rig, mesh); });
}

void BoundSkin::Destroy(void* argument)
{
    BoundSkin* skin = static_cast<BoundSkin*>(argument);
    // The registry is told while the object still exists, and its user count is released only
    // after the object, with its rig and mesh references, is gone.
    ResourceRegistry::Forget(CacheKind::BoundSkin, skin);
    delete skin;
    ResourceRegistry::ReleaseObjectUser();
}

}  // namespace Ostrel
