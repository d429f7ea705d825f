#pragma once
// How a mesh fragment is shaded: up to five layers, each a colour or a texture with a
// texture-coordinate transform, an opacity, which faces are drawn, and whether it is
// translucent. Layer 0 is the diffuse layer and layer 4 the light map. Materials of a resource
// block are shared through the registry per data file, block and material index; a clone is a
// private copy that is never shared. Whoever binds a material for drawing rebuilds its state
// when the change counter has moved.
//
// The setters and readers are used by the thread that draws the material and take no lock.

#include <cstdint>
#include <memory>
#include <string>

#include "Gfx/Material/MaterialRecord.h"
#include "Gfx/Resource/Resource.h"
#include "Gx/Texture/Texture.h"
#include "Win/Math/Xfm.h"

namespace Ostrel {

struct MaterialLayer {
    float colour[4] = {1, 1, 1, 1};
    Reference<Texture> texture;  // null: the colour alone
    std::uint8_t wrapU = 1;
    std::uint8_t wrapV = 1;
    std::uint8_t parameter = 0;
    std::uint8_t identity = 1;  // the transform is the identity
    Xfm<3, float> transform = Xfm<3, float>().Identity();
};

class Material : public CachedObject {
public:
    static constexpr int kLayerCount = 5;

    // The cached material materialIndex of the Resource, made when there is none; its textures
    // are "<name>.texture" from the texture cache. Bad content throws Ostrel::Exception naming
    // the material and file, and a missing texture file its Ostrel::File::xBase; nothing is
    // cached then.
    static Reference<Material> Get(const Reference<Resource>& resource, int materialIndex);
    // A private copy with every layer copied (sharing their textures), never cached.
    static Reference<Material> Clone(const Reference<Material>& material);

    // The name, or "" when there is none.
    const char* GetName() const { return m_name != nullptr ? m_name : ""; }
    bool IsTranslucent() const { return m_translucent; }

    // A different opacity is stored and the translucency updated.
    void SetAlpha(float opacity);
    // Layer 0 (made when missing) takes the texture, wrapping and colour 0xRRGGBB with alpha 1;
    // what changes the translucency updates it.
    void SetDiffuse(std::uint32_t colour, const Reference<Texture>& texture, std::uint8_t wrapU, std::uint8_t wrapV);
    // Layer 0's texture-coordinate transform, when there is a layer 0.
    void SetTextureTransform(const Xfm<3, float>& transform);

    // Layers 0 to 4; null when absent.
    const MaterialLayer* GetLayer(int layer) const { return m_layers[layer].get(); }
    float GetOpacity() const { return m_opacity; }
    bool DrawsFrontFaces() const { return m_frontFaces; }
    bool DrawsBackFaces() const { return m_backFaces; }
    // Grows with every change that can alter how the material draws.
    std::uint32_t GetChangeCounter() const { return m_changeCounter; }

    static void Destroy(void* material);

    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;

private:
    Material(const Resource& resource, std::uint32_t index);
    // A clone of the material.
    explicit Material(const Material* original);
    ~Material();

    void UpdateTranslucency();

    DataFile m_file;  // empty for a clone
    std::uint32_t m_headerOffset = 0;
    std::uint32_t m_index = 0;
    const char* m_name = nullptr;
    std::string m_ownedName;  // a clone's copy of the name
    bool m_frontFaces = false;
    bool m_backFaces = false;
    std::unique_ptr<MaterialLayer> m_layers[kLayerCount];
    float m_opacity = 1;
    bool m_translucent = false;
    std::uint32_t m_changeCounter = 0;
};

}  // namespace Ostrel
