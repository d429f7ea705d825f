#pragma once
// One mesh fragment joined to a material, with everything a lit draw of it needs prepared at
// bind time: the input layout matched to the fragment's vertex elements, the render-state key
// and the per-draw constants. A bound fragment rebinds by itself at its next draw when its
// material's change counter has moved. Bound and drawn on the thread that draws its model.

#include <cstdint>

#include "Gfx/Fragment/BoundSkin.h"
#include "Gfx/Material/Material.h"
#include "Gfx/Mesh/Mesh.h"
#include "Gfx/Rig/Pose.h"
#include "Gx/Lighting/Lighting.h"
#include "Ostrel/core/Counted.h"
#include "Ostrel/core/Reference.h"

namespace Ostrel {

class BoundFragment : public CountedHeader {
public:
    // Rasterizer index of a fragment that draws nothing: a material with neither face drawn, or
    // no material at all.
    static constexpr std::uint8_t kDrawNothing = 3;

    // A fragment bound at once (see Bind).
    static Reference<BoundFragment> Create(const Reference<Mesh>& mesh, int fragment,
                                           const Reference<Material>& material);

    // (Re)binds; nothing happens when all three are the ones bound and the material has not
    // changed since. A skinned fragment with more bones than a draw carries throws
    // Ostrel::Exception, and a failed layout creation DxException.
    void Bind(const Reference<Mesh>& mesh, int fragment, const Reference<Material>& material);

    // Record one draw into the calling thread's display list with the thread's current model
    // transform (GfxSubsystem::SetModelTransform): rigid with identity bones, or skinned with
    // the pose's bones through the skin. A mirrored transform swaps back- and front-face
    // culling. DrawSkinned throws when the pose is not of the skin's rig.
    void Draw();
    void DrawSkinned(const Reference<BoundSkin>& skin, const Reference<Pose>& pose);

    // The fragment's centre, (0, 0, 0) without a mesh.
    const float* GetCenter() const;
    bool IsTranslucent() const;

    const Reference<Mesh>& GetMesh() const { return m_mesh; }
    int GetFragmentIndex() const { return m_fragment; }
    const Reference<Material>& GetMaterial() const { return m_material; }
    const GfxSubsystem::StateKey& GetKey() const { return m_key; }
    std::uint32_t GetIndexCount() const { return m_indexCount; }

    static void Destroy(void* fragment);

    BoundFragment(const BoundFragment&) = delete;
    BoundFragment& operator=(const BoundFragment&) = delete;

private:
    BoundFragment();
    ~BoundFragment();

    void BindLayout(const Mesh::Fragment& fragment);
    // Rebinds when the material changed, then the constants of a draw, or false when nothing
    // is drawn.
    bool Prepare(GfxSubsystem::DrawConstants& constants);
    void Submit(const GfxSubsystem::DrawConstants& constants, bool mirrored);

    Reference<Mesh> m_mesh;
    int m_fragment = 0;
    Reference<Material> m_material;
    std::uint32_t m_seenCounter = 0;
    float m_colour[4] = {1, 1, 1, 1};
    Xfm<3, float> m_texCoord = Xfm<3, float>().Identity();
    float m_alphaMultiplier = 1.0f;
    std::uint32_t m_vertexStride = 0;
    std::uint32_t m_indexCount = 0;
    ComPtr<ID3D11InputLayout> m_layout;
    GfxSubsystem::StateKey m_key;
};

}  // namespace Ostrel
