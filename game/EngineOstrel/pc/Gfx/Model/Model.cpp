/*
 * Joins a mesh, an optional rig with its skin, and one bound fragment per mesh fragment into
 * something that can be drawn. Models come either from the registry, matched by Resource and
 * index, or from cloning, which bypasses it. Whether m_resource is set tells the two kinds apart,
 * and destruction depends on that. Drawing walks the bound fragments in order.
 */
#include "Gfx/Model/Model.h"

#include "Win/Hash/Hash.h"
#include "Win/Os/Exception.h"
#include "Win/Os/Memory.h"

namespace Ostrel {

Model::Model(const Reference<Resource>& resource, std::uint32_t index)
    : CachedObject(&Model::Destroy, this),
      m_resource(resource),
      m_index(index)
{
    const ResourceFile& block = resource->GetBlock();
    const ResourceFile::ModelEntry entry = block.Model(index);
    m_mesh = Mesh::Get(resource, int(entry.mesh));
    // A rig of -1 means none: m_rig and m_skin stay null, and DrawPosed then draws the model
    // rigid.
    if (entry.rig != -1) {
        m_rig = Rig::Get(resource, entry.rig);
        m_skin = BoundSkin::Get(m_rig, m_mesh);
    }
    const std::uint32_t fragments = m_mesh->GetFragmentCount();
    m_fragments.reserve(fragments);
    for (std::uint32_t f = 0; f < fragments; ++f) {
        const Reference<Material> material = Material::Get(resource, int(block.ModelMaterial(index, f)));
        m_fragments.push_back(BoundFragment::Create(m_mesh, int(f), material));
    }
}

// Leaves m_resource null, which marks the model as a clone for Destroy. The bound fragments are
// made anew, so SetMaterial on the clone does not rebind those of the source.
Model::Model(const Model& source, CloneTag)
    : CachedObject(&Model::Destroy, this),
      m_mesh(source.m_mesh),
      m_rig(source.m_rig),
      m_skin(source.m_skin)
{
    m_fragments.reserve(source.m_fragments.size());
    for (std::size_t f = 0; f < source.m_fragments.size(); ++f)
        m_fragments.push_back(BoundFragment::Create(m_mesh, int(f), source.m_fragments[f]->GetMaterial()));
}

Model::~Model() = default;

Reference<Model> Model::Get(const Reference<Resource>& resource, int modelIndex)
{
    const std::uint32_t count = resource->GetBlock().ModelCount();
    if (modelIndex < 0 || std::uint32_t(modelIndex) >= count)
        ThrowFormat("Model %d of \"%s\" does not exist: the file has %u models", modelIndex,
                    resource->GetBlock().Name(), count);
    const Resource* owner = resource.Get();
    const std::uint32_t index = std::uint32_t(modelIndex);
    // Different pairs of Resource and index can give the same key sum, so the first lambda settles
    // a match by comparing both.
    return ResourceRegistry::Get<Model>(
        CacheKind::Model, HashWord(index) + resource->GetKey(),
        [&](const Model& model) { return model.m_resource.Get() == owner && model.m_index == index; },
        [&] { return new (AllocTag{"Model"}) Model(resource, index); });
}

Reference<Model> Model::GetByName(const char* fileName, int modelIndex)
{
    const Reference<Resource> resource = Resource::GetByName(fileName);
    return Get(resource, modelIndex);
}

Reference<Model> Model::Clone(const Reference<Model>& model)
{
    return Reference<Model>::Adopt(new (AllocTag{"Model"}) Model(*model, CloneTag{}));
}

void Model::Destroy(void* argument)
{
    Model* model = static_cast<Model*>(argument);
    // Read before the delete, because the second test comes after the model is gone.
    const bool cached = bool(model->m_resource);
    if (cached)
        ResourceRegistry::Forget(CacheKind::Model, model);
    delete model;
    if (cached)
        ResourceRegistry::ReleaseObjectUser();
}

void Model::SetRig(const Reference<Rig>& rig)
{
    // Bound into a local first: if this throws, neither member has changed.
    Reference<BoundSkin> skin = rig && m_mesh ? BoundSkin::Get(rig, m_mesh) : nullptr;
    m_rig = rig;
    m_skin = std::move(skin);
}

void Model::SetMaterial(int fragment, const Reference<Material>& material)
{
    // The caller must pass an index from 0 to GetFragmentCount() - 1.
    BoundFragment& bound = *m_fragments[std::size_t(fragment)];
    if (bound.GetMaterial() != material)
        bound.Bind(bound.GetMesh(), bound.GetFragmentIndex(), material);
}

void Model::Draw()
{
    for (const Reference<BoundFragment>& fragment : m_fragments)
        fragment->Draw();
}

void Model::DrawPosed(const Reference<Pose>& pose)
{
    if (!pose || !m_skin) {
        Draw();
        return;
    }
    for (const Reference<BoundFragment>& fragment : m_fragments)
        fragment->DrawSkinned(m_skin, pose);
}

}  // namespace Ostrel
