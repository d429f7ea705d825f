/*
 * Builds materials from resource records and keeps their derived state, the translucency flag and
 * the change counter, in step with later edits. Get looks in the registry first and otherwise
 * constructs from a MaterialRecord, whose checks let BuildLayer read values without testing ranges
 * again. The setters run UpdateTranslucency when a change matters, which also moves the counter.
 * Clones carry no data file, and Destroy uses that to tell them from cached materials.
 */
#include "Gfx/Material/Material.h"

#include "Gfx/Resource/BlockBytes.h"
#include "Win/Hash/Hash.h"
#include "Win/Math/Matrix.h"
#include "Win/Os/Memory.h"

namespace Ostrel {
namespace {

// Compares the translation exactly with zero, so even a tiny offset makes the transform count as
// non-identity.
bool IsIdentity(const Xfm<3, float>& transform)
{
    const Matrix<3, 3, float> identity = Matrix<3, 3, float>().Identity();
    return transform.t.x == 0 && transform.t.y == 0 && transform.t.z == 0 && BasisEqual(transform.basis, identity);
}

// Parts the definition does not give keep the defaults of MaterialLayer: white with alpha 1,
// wrapping on and the identity transform. The definition has to come from an opened record, since
// n and m index 3 x 3 and 3-element storage here.
std::unique_ptr<MaterialLayer> BuildLayer(const LayerDefinition& definition)
{
    std::unique_ptr<MaterialLayer> layer(new (AllocTag{"Material"}) MaterialLayer);
    if (definition.textured) {
        layer->texture = GetTextureByName((std::string(definition.textureName) + ".texture").c_str());
        // Either of the two bits turns wrapping on for both axes.
        layer->wrapU = layer->wrapV = (definition.flags & 3) != 0;
        layer->parameter = definition.parameter;
    } else {
        // Takes red, green and blue from bits 16, 8 and 0: 0xFF8000 gives 1, about 0.502 and 0.
        for (int i = 0; i < 3; ++i)
            layer->colour[i] = float((definition.colour >> (16 - 8 * i)) & 0xFF) / 255.0f;
    }
    // Values are packed n to a row. With n = 2 the first four fill the upper left of the basis,
    // the rest stays identity, and the translation starts at byte 16.
    for (int r = 0; r < definition.n; ++r)
        for (int c = 0; c < definition.n; ++c)
            layer->transform.basis.m[r][c] = LoadF32(definition.values + 4 * (r * definition.n + c));
    float* translation[3] = {&layer->transform.t.x, &layer->transform.t.y, &layer->transform.t.z};
    for (int i = 0; i < definition.m; ++i)
        *translation[i] = LoadF32(definition.values + 4 * (definition.n * definition.n + i));
    layer->identity = IsIdentity(layer->transform);
    return layer;
}

}  // namespace

Material::Material(const Resource& resource, std::uint32_t index)
    : CachedObject(&Material::Destroy, this),
      m_file(resource.GetFile()),
      m_headerOffset(resource.GetHeaderOffset()),
      m_index(index)
{
    const MaterialRecord record = MaterialRecord::Open(resource.GetBlock(), index);
    // Points into the block's bytes; no copy is made, unlike in a clone.
    m_name = record.Name();
    m_frontFaces = (record.FaceFlags() & 1) != 0;
    m_backFaces = (record.FaceFlags() & 2) != 0;
    // The opacity slot lies between those of layers 3 and 4, so a layer number cannot be used as a
    // slot number.
    const MaterialRecord::Slot layerSlots[kLayerCount] = {MaterialRecord::kLayer0, MaterialRecord::kLayer1,
                                                          MaterialRecord::kLayer2, MaterialRecord::kLayer3,
                                                          MaterialRecord::kLayer4};
    for (int i = 0; i < kLayerCount; ++i) {
        LayerDefinition definition;
        if (record.SlotLayer(layerSlots[i], definition))
            m_layers[i] = BuildLayer(definition);
    }
    // A textured opacity definition leaves the material opaque; an untextured one gives its
    // blue byte.
    LayerDefinition opacity;
    if (record.SlotLayer(MaterialRecord::kOpacity, opacity) && !opacity.textured)
        m_opacity = float(opacity.colour & 0xFF) / 255.0f;
    UpdateTranslucency();
}

Material::Material(const Material* original)
    : CachedObject(&Material::Destroy, this),
      m_ownedName(original->GetName()),
      m_frontFaces(original->m_frontFaces),
      m_backFaces(original->m_backFaces),
      m_opacity(original->m_opacity),
      m_translucent(original->m_translucent),
      m_changeCounter(original->m_changeCounter)
{
    m_index = original->m_index;
    // The clone points at its own copy, as the original's name may go away before the clone does.
    // A missing name stays null.
    if (original->m_name != nullptr)
        m_name = m_ownedName.c_str();
    for (int i = 0; i < kLayerCount; ++i) {
        if (original->m_layers[i])
            m_layers[i].reset(new (AllocTag{"Material"}) MaterialLayer(*original->m_layers[i]));
    }
}

Material::~Material() = default;

Reference<Material> Material::Get(const Reference<Resource>& resource, int materialIndex)
{
    // A negative index becomes a huge unsigned one, which MaterialRecord::Open rejects as out of
    // range.
    const std::uint32_t index = std::uint32_t(materialIndex);
    const DataFile& file = resource->GetFile();
    const std::uint32_t headerOffset = resource->GetHeaderOffset();
    // Two blocks of one file are told apart by their header offsets as well as their keys.
    return ResourceRegistry::Get<Material>(
        CacheKind::Material, HashWord(index) + resource->GetKey(),
        [&](const Material& material) {
            return material.m_file.IsValid() && !(material.m_file != file) && material.m_headerOffset == headerOffset &&
                   material.m_index == index;
        },
        [&] { return new (AllocTag{"Material"}) Material(*resource, index); });
}

Reference<Material> Material::Clone(const Reference<Material>& material)
{
    return Reference<Material>::Adopt(new (AllocTag{"Material"}) Material(material.Get()));
}

// Layer 0's texture decides when there is one, otherwise its colour's alpha; an opacity other than
// 1 makes the material translucent regardless. The counter moves even when the flag stays the
// same, and the setters rely on that to announce other changes.
void Material::UpdateTranslucency()
{
    m_translucent = false;
    if (const MaterialLayer* diffuse = m_layers[0].get())
        m_translucent = diffuse->texture ? !diffuse->texture->IsOpaque() : diffuse->colour[3] != 1;
    ++m_changeCounter;
    if (m_opacity != 1)
        m_translucent = true;
}

void Material::SetAlpha(float opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    UpdateTranslucency();
}

void Material::SetDiffuse(std::uint32_t colour, const Reference<Texture>& texture, std::uint8_t wrapU,
                          std::uint8_t wrapV)
{
    if (!m_layers[0])
        m_layers[0].reset(new (AllocTag{"Material"}) MaterialLayer);
    MaterialLayer& diffuse = *m_layers[0];
    // The texture is settled first because the wrap and colour steps below test the new one.
    // Wrapping counts only with a texture and colour only without, so a new colour under a texture
    // is stored without moving the counter. One call may move the counter more than once.
    if (!(texture == diffuse.texture)) {
        diffuse.texture = texture;
        UpdateTranslucency();
    }
    if (wrapU != diffuse.wrapU || wrapV != diffuse.wrapV) {
        diffuse.wrapU = wrapU;
        diffuse.wrapV = wrapV;
        if (diffuse.texture)
            UpdateTranslucency();
    }
    const float rgb[3] = {float((colour >> 16) & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                          float(colour & 0xFF) / 255.0f};
    if (rgb[0] == diffuse.colour[0] && rgb[1] == diffuse.colour[1] && rgb[2] == diffuse.colour[2] &&
        diffuse.colour[3] == 1)
        return;
    diffuse.colour[0] = rgb[0], diffuse.colour[1] = rgb[1], diffuse.colour[2] = rgb[2], diffuse.colour[3] = 1;
    if (!diffuse.texture)
        UpdateTranslucency();
}

void Material::SetTextureTransform(const Xfm<3, float>& transform)
{
    MaterialLayer* diffuse = m_layers[0].get();
    if (diffuse == nullptr)
        return;
    diffuse->transform = transform;
    // BuildLayer sets this flag too; it has to be renewed with every new transform. The old
    // transform is not compared, so setting an equal one on a textured layer still moves the
    // counter.
    diffuse->identity = IsIdentity(transform);
    if (diffuse->texture)
        UpdateTranslucency();
}

void Material::Destroy(void* argument)
{
    Material* material = static_cast<Material*>(argument);
    // Only a material with a data file came from the cache; a clone is simply freed.
    const bool cached = material->m_file.IsValid();
    // The registry entry goes while the object still exists, so the cache is not left with a
    // pointer to freed memory.
    if (cached)
        ResourceRegistry::Forget(CacheKind::Material, material);
    delete material;
    if (cached)
        ResourceRegistry::ReleaseObjectUser();
}

}  // namespace Ostrel
