#pragma once
// The binding of a mesh's skin bones to the bones of a rig, by name id. Shared through the
// registry per rig and mesh.

#include <cstdint>
#include <vector>

#include "Gfx/Mesh/Mesh.h"
#include "Gfx/Rig/Rig.h"
#include "Win/Math/Xfm.h"

namespace Ostrel {

class BoundSkin : public CachedObject {
public:
    // The cached binding, made when there is none. Every mesh bone that a skinned fragment's
    // bone list names must have a bone of the same name in the rig, and no list may hold more
    // bones than a draw carries; otherwise Ostrel::Exception names the mesh, the file and the
    // fault, and nothing is cached.
    static Reference<BoundSkin> Get(const Reference<Rig>& rig, const Reference<Mesh>& mesh);

    const Reference<Rig>& GetRig() const { return m_rig; }
    const Reference<Mesh>& GetMesh() const { return m_mesh; }
    // The rig bone of each mesh bone, -1 for a mesh bone that no bone list names and the rig
    // lacks.
    const std::vector<std::int16_t>& GetBoneMap() const { return m_boneMap; }

    static void Destroy(void* skin);

    BoundSkin(const BoundSkin&) = delete;
    BoundSkin& operator=(const BoundSkin&) = delete;

private:
    BoundSkin(const Reference<Rig>& rig, const Reference<Mesh>& mesh);
    ~BoundSkin();

    Reference<Rig> m_rig;
    Reference<Mesh> m_mesh;
    std::vector<std::int16_t> m_boneMap;
};

// The checks a skinned fragment's bone list must pass before its bones are read: at most
// kMaxBones entries. Throws Ostrel::Exception naming the mesh and fragment.
void CheckBoneList(const Mesh& mesh, std::uint32_t fragment);
// A mesh bone of a bone-list entry, or 0xFFFF for an empty one.
std::uint16_t BoneListEntry(const MeshFragment& fragment, std::uint32_t entry);
// A mesh bone's inverse bind transform.
Xfm<3, float> InverseBind(const MeshRecord& mesh, std::uint32_t bone);

}  // namespace Ostrel
