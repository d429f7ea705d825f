/*
 * Caches the state of a draw when a mesh fragment and material are bound, and reuses it for each
 * draw until the material's change counter moves. Both draw paths go through Prepare, which may
 * rebind and fills the shared constants, then set the bones, then call Submit. The state key holds
 * raw pointers to the buffers and input layout, while the mesh reference and m_layout keep those
 * objects alive. A key whose rasterizer is kDrawNothing stops a draw before anything is recorded.
 */
#include "Gfx/Fragment/BoundFragment.h"

#include <cstring>

#include "Gx/Context/ThreadContext.h"
#include "Win/Os/Exception.h"
#include "Win/Os/Memory.h"

namespace Ostrel {

// Passes Destroy and this object to the counted base, which is how the private destructor gets
// reached.
BoundFragment::BoundFragment() : CountedHeader(&BoundFragment::Destroy, this) {}

BoundFragment::~BoundFragment() = default;

Reference<BoundFragment> BoundFragment::Create(const Reference<Mesh>& mesh, int fragment,
                                               const Reference<Material>& material)
{
    auto made = Reference<BoundFragment>::Adopt(new (AllocTag{"BoundFragment"}) BoundFragment);
    // Makes the object a valid one that draws nothing even before its first binding.
    made->m_key.rasterizer = kDrawNothing;
    // A fresh fragment has nothing bound, so the first Bind must not find "all unchanged".
    made->m_fragment = -1;
    made->Bind(mesh, fragment, material);
    return made;
}

void BoundFragment::Destroy(void* argument)
{
    delete static_cast<BoundFragment*>(argument);
}

// Rebuilds all derived state from the defaults, so nothing of the former material or mesh lingers.
// Without a mesh or a material it stops early, with the rasterizer set to kDrawNothing.
void BoundFragment::Bind(const Reference<Mesh>& mesh, int fragment, const Reference<Material>& material)
{
    if (mesh == m_mesh && fragment == m_fragment && material == m_material &&
        (!material || material->GetChangeCounter() == m_seenCounter))
        return;
    // Runs before any member changes, so a bone list that is too long throws with the previous
    // binding intact.
    if (mesh)
        CheckBoneList(*mesh, std::uint32_t(fragment));
    // Copies first: the arguments may be this fragment's own members.
    Reference<Mesh> newMesh = mesh;
    Reference<Material> newMaterial = material;
    m_mesh = std::move(newMesh);
    m_material = std::move(newMaterial);
    m_fragment = fragment;
    m_layout.Reset();

    for (float& c : m_colour)
        c = 1.0f;
    m_texCoord.Identity();
    m_alphaMultiplier = 1.0f;
    // Also drops the key's raw layout pointer, which the reset of m_layout has just left without
    // this owner.
    m_key = GfxSubsystem::StateKey{};
    m_vertexStride = 0;
    m_indexCount = 0;
    if (!m_mesh) {
        m_key.rasterizer = kDrawNothing;
        return;
    }
    // The buffers and counts are filled in even when there is no material, so GetIndexCount still
    // answers for the mesh.
    const Mesh::Fragment& gpu = m_mesh->GetFragment(std::uint32_t(fragment));
    m_key.vertexBuffer = gpu.vertexBuffer.Get();
    m_key.indexBuffer = gpu.indexBuffer.Get();
    m_vertexStride = gpu.layout.stride;
    m_indexCount = m_mesh->GetFragmentTriangleCount(std::uint32_t(fragment)) * 3;
    // Without a material there is no layout to draw with.
    if (!m_material) {
        m_key.rasterizer = kDrawNothing;
        return;
    }
    const Material& m = *m_material;
    // Remembers the material state that the values below are taken from; Bind and Prepare compare
    // against it to notice a later change.
    m_seenCounter = m.GetChangeCounter();

    // Layer 0 supplies either a texture or a flat colour. With a texture the colour stays white,
    // and the layer's own colour is not used.
    if (const MaterialLayer* diffuse = m.GetLayer(0)) {
        if (diffuse->texture) {
            m_key.views[0] = diffuse->texture->GetShaderResourceView();
            m_texCoord = diffuse->transform;
            m_key.uClamp = diffuse->wrapU ? 0 : 1;
            m_key.vClamp = diffuse->wrapV ? 0 : 1;
        } else {
            std::memcpy(m_colour, diffuse->colour, sizeof m_colour);
        }
    }
    // The other layers contribute only their textures; transform and wrap modes come from layer 0
    // alone.
    for (int layer = 1; layer < Material::kLayerCount; ++layer)
        if (const MaterialLayer* l = m.GetLayer(layer); l != nullptr && l->texture)
            m_key.views[layer] = l->texture->GetShaderResourceView();
    m_alphaMultiplier = m.GetOpacity();

    // Starts from 3, draw nothing. Back faces alone clear bit 0 and give 2, which culls front
    // faces; front faces alone give kCullBack; both together clear bit 0 of kCullBack, so neither
    // side is culled.
    std::uint8_t rasterizer = kDrawNothing;
    if (m.DrawsFrontFaces())
        rasterizer = GfxSubsystem::kCullBack;
    if (m.DrawsBackFaces())
        rasterizer &= ~1u;
    m_key.rasterizer = rasterizer;
    // Translucent fragments test depth without writing it, so they do not hide other translucent
    // surfaces drawn later behind them.
    m_key.blend = m.IsTranslucent() ? GfxSubsystem::kBlendAlpha : GfxSubsystem::kBlendOpaque;
    m_key.depth = m.IsTranslucent() ? GfxSubsystem::kDepthTest : GfxSubsystem::kDepthTestWrite;
    BindLayout(gpu);
}

// Builds a layout in which every input is present, since Direct3D refuses a layout that lacks an
// input the vertex shader reads. The array is filled exactly: six kinds once each plus two texture
// coordinates make 8.
void BoundFragment::BindLayout(const Mesh::Fragment& fragment)
{
    // Each shader input once: the fragment's own elements first, then the default-attribute
    // stream of slot 1 for every input the fragment lacks.
    D3D11_INPUT_ELEMENT_DESC elements[8];
    unsigned count = 0;
    const auto add = [&](const char* name, UINT index, std::uint32_t format, UINT slot, UINT offset) {
        elements[count++] = {name, index, DXGI_FORMAT(format), slot, offset, D3D11_INPUT_PER_VERTEX_DATA, 0};
    };
    // Indexed by element kind, so the order must match the kVertex constants, as must the size of
    // have.
    static const char* const kNames[] = {"POSITION", "NORMAL",  "BONE_INDICES", "BONE_WEIGHTS",
                                         "TEXCOORD", "TANGENT", "COLOR"};
    bool have[7] = {};
    UINT texCoords = 0;
    for (const VertexElement& e : fragment.layout.elements) {
        // Texture coordinates are numbered in the order they appear, and those after the second
        // are dropped.
        if (e.kind == kVertexTexCoord) {
            if (texCoords < 2)
                add("TEXCOORD", texCoords++, e.format, 0, e.offset);
        } else if (e.kind < 7 && !have[e.kind]) {
            have[e.kind] = true;
            add(kNames[e.kind], 0, e.format, 0, e.offset);
        }
    }
    // The last argument of each call below is a byte offset into the default stream. Inputs may
    // share one, as position and texture coordinates do at 8.
    constexpr std::uint32_t kUnorm = DXGI_FORMAT_R8G8B8A8_UNORM, kUint = DXGI_FORMAT_R8G8B8A8_UINT;
    if (!have[kVertexPosition])
        add("POSITION", 0, kUnorm, 1, 8);
    if (!have[kVertexNormal])
        add("NORMAL", 0, kUnorm, 1, 12);
    if (!have[kVertexBoneIndices])
        add("BONE_INDICES", 0, kUint, 1, 0);
    if (!have[kVertexBoneWeights])
        add("BONE_WEIGHTS", 0, kUnorm, 1, 16);
    for (; texCoords < 2; ++texCoords)
        add("TEXCOORD", texCoords, kUnorm, 1, 8);
    if (!have[kVertexTangent])
        add("TANGENT", 0, kUnorm, 1, 0);
    if (!have[kVertexColour])
        add("COLOR", 0, kUnorm, 1, 4);
    m_layout = GfxSubsystem::CreateInputLayout(elements, count);
    m_key.inputLayout = m_layout.Get();
}

// Must run before Submit and before any bone is set up, as a rebind here can replace the key,
// stride and index count.
bool BoundFragment::Prepare(GfxSubsystem::DrawConstants& constants)
{
    if (!m_mesh)
        return false;
    if (m_material && m_material->GetChangeCounter() != m_seenCounter)
        Bind(m_mesh, m_fragment, m_material);
    if (m_key.rasterizer == kDrawNothing)
        return false;
    // The display list outlives this call, so it holds the fragment and with it the objects the
    // key points to. This comes after the early returns, so a fragment that draws nothing is not
    // held.
    Gx::ThreadContext::Require("BoundFragment::Draw()").GetDisplayList().HoldReference(this);
    const GfxSubsystem::ModelTransform& transform = GfxSubsystem::GetModelTransform();
    constants.model = transform.model;
    constants.normalBasis = transform.normalBasis;
    constants.texCoord = m_texCoord;
    std::memcpy(constants.colour, m_colour, sizeof m_colour);
    constants.alphaMultiplier = m_alphaMultiplier;
    return true;
}

void BoundFragment::Submit(const GfxSubsystem::DrawConstants& constants, bool mirrored)
{
    // Works on a copy, so that mirroring one draw leaves the cached key as it was for the next.
    GfxSubsystem::StateKey key = m_key;
    // Mirroring reverses the winding of triangles. The exclusive or with 3 turns 1 into 2 and 2
    // into 1; the draw-nothing value 3 never gets here because Prepare has rejected it.
    if (mirrored && key.rasterizer != GfxSubsystem::kCullNone)
        key.rasterizer ^= 3;
    GfxSubsystem::SubmitDraw(key, constants, m_vertexStride, m_indexCount);
}

void BoundFragment::Draw()
{
    GfxSubsystem::DrawConstants constants;
    if (!Prepare(constants))
        return;
    // A rigid draw uses the same constants as a skinned one, with bones that leave vertices where
    // they are.
    for (auto& bone : constants.bones)
        bone.Identity();
    Submit(constants, GfxSubsystem::GetModelTransform().mirrored);
}

void BoundFragment::DrawSkinned(const Reference<BoundSkin>& skin, const Reference<Pose>& pose)
{
    // Rigs are compared by object, not by content. A fragment without a mesh also ends up here,
    // whereas Draw just returns.
    if (skin->GetMesh() != m_mesh || pose->GetRig()->Get() != skin->GetRig().Get())
        Throw("BoundFragment::DrawSkinned() - the skin is not of the fragment's mesh or the pose not of its rig");
    GfxSubsystem::DrawConstants constants;
    if (!Prepare(constants))
        return;
    const MeshRecord& record = m_mesh->GetRecord();
    const MeshFragment& fragment = record.Fragment(std::uint32_t(m_fragment));
    const std::vector<std::int16_t>& boneMap = skin->GetBoneMap();
    // Entries past the list, and empty ones, are bones no vertex refers to.
    for (auto& bone : constants.bones)
        bone.Identity();
    // Shader bones are numbered by list entry, not by mesh bone. If entry 2 names mesh bone 7 and
    // the skin maps that to rig bone 12, bones[2] combines the inverse bind of 7 with the pose of
    // 12. A fragment that is not skinned keeps the identities. Bind has limited the list length,
    // and BoundSkin has made sure that listed bones map to no negative index.
    for (std::uint32_t entry = 0; fragment.skinned && entry < fragment.boneListLength; ++entry) {
        const std::uint16_t bone = BoneListEntry(fragment, entry);
        if (bone != 0xFFFF)
            XfmCompose(constants.bones[entry], InverseBind(record, bone), *pose->GetBoneTransform(boneMap[bone]));
    }
    Submit(constants, GfxSubsystem::GetModelTransform().mirrored);
}

// The fallback is static, so the returned pointer stays valid after the call.
const float* BoundFragment::GetCenter() const
{
    static const float kOrigin[3] = {0, 0, 0};
    return m_mesh ? m_mesh->GetFragmentCentre(std::uint32_t(m_fragment)) : kOrigin;
}

// Without a material the answer is false, so the sorter files such a fragment as opaque.
bool BoundFragment::IsTranslucent() const
{
    return m_material && m_material->IsTranslucent();
}

}  // namespace Ostrel
