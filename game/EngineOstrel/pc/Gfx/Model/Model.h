#pragma once
// One drawable object of a resource block: a mesh, an optional rig with the binding of the
// mesh's skin to it, and one bound fragment per mesh fragment, each bound to its material.
// Models are shared through the registry per Resource and model index; a caller that changes
// a model's materials on its own clones it first, and a clone is never shared.
//
// Drawing, SetRig and SetMaterial are used by the thread that owns the model's holders.

#include <cstdint>
#include <vector>

#include "Gfx/Fragment/BoundFragment.h"
#include "Gfx/Fragment/BoundSkin.h"
#include "Gfx/Material/Material.h"
#include "Gfx/Mesh/Mesh.h"
#include "Gfx/Resource/Resource.h"
#include "Gfx/Rig/Pose.h"
#include "Gfx/Rig/Rig.h"

namespace Ostrel {

class Model : public CachedObject {
public:
    // The cached model modelIndex of the Resource, made when there is none. An index past the
    // block's models throws Ostrel::Exception naming the file, as does bad content of what the
    // model uses; nothing is cached then.
    static Reference<Model> Get(const Reference<Resource>& resource, int modelIndex);
    // The model of the data file's block at offset 0; a missing file throws its File::xBase.
    static Reference<Model> GetByName(const char* fileName, int modelIndex);
    // An unshared copy: its own bound fragments over the same mesh and materials, sharing the
    // mesh, rig and skin.
    static Reference<Model> Clone(const Reference<Model>& model);

    const Reference<Resource>* GetResource() const { return &m_resource; }
    const Reference<Mesh>* GetMesh() const { return &m_mesh; }
    const Reference<Rig>* GetRig() const { return &m_rig; }
    const Reference<BoundSkin>* GetSkin() const { return &m_skin; }
    std::uint32_t GetFragmentCount() const { return std::uint32_t(m_fragments.size()); }
    const Reference<BoundFragment>* GetFragment(int fragment) const { return &m_fragments[std::size_t(fragment)]; }
    const Reference<Material>* GetMaterial(int fragment) const
    {
        return &m_fragments[std::size_t(fragment)]->GetMaterial();
    }
    std::uint32_t GetIndex() const { return m_index; }

    // The rig that drives the skin from now on (null: none, and no skin). A skin that cannot
    // be bound to the rig throws, and the model keeps its rig and skin.
    void SetRig(const Reference<Rig>& rig);
    // Rebinds the fragment when the material is another object. On a shared model every holder
    // sees the change.
    void SetMaterial(int fragment, const Reference<Material>& material);

    // Every fragment with the thread's current model transform (GfxSubsystem::SetModelTransform).
    void Draw();
    // Skinned by the pose when there is one and the model has a skin; rigid otherwise.
    void DrawPosed(const Reference<Pose>& pose);

    static void Destroy(void* model);

    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

private:
    Model(const Reference<Resource>& resource, std::uint32_t index);
    struct CloneTag {};
    Model(const Model& source, CloneTag);
    ~Model();

    // Released in reverse: fragments, skin, rig, mesh, Resource.
    Reference<Resource> m_resource;  // null for a clone
    std::uint32_t m_index = 0;
    Reference<Mesh> m_mesh;
    Reference<Rig> m_rig;
    Reference<BoundSkin> m_skin;
    std::vector<Reference<BoundFragment>> m_fragments;
};

}  // namespace Ostrel
