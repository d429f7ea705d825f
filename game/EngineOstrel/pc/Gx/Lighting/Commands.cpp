// The lighting subsystem's operations for callers on a rendering thread.

#include <cmath>
#include <cstring>

#include "Gx/Context/ThreadContext.h"
#include "Gx/DisplayList/DisplayList.h"
#include "Gx/Lighting/State.h"
#include "Win/Os/Exception.h"

namespace Ostrel::GfxSubsystem {

namespace {

// Finds the calling thread's state, or throws with the caller's name in the message. The graphics
// context is checked as well, so SubmitDraw can use it directly.
ThreadState& CallerState(const char* caller)
{
    ThreadContextRecord* record = ThreadContextRecord::Current();
    if (record == nullptr || record->lightingState == nullptr || record->graphicsContext == nullptr)
        ThrowFormat("%s - no Gx::ThreadContext!", caller);
    return *static_cast<ThreadState*>(record->lightingState);
}

// A light 999999 units away whose radius reaches past the world shines at full strength from
// one direction.
constexpr float kFarDistance = 999999.0f;
// The default light sits at 999999 on all three axes, about 1,732,049 units from the origin. This
// radius still covers that with some 267,900 units to spare, so the falloff stays at 1 there.
constexpr float kFarRadius = 1999998.0f;

}  // namespace

Lighting DefaultLighting()
{
    Lighting lighting = {};
    lighting.ambient[0] = lighting.ambient[1] = lighting.ambient[2] = 0.25f;
    lighting.ambient[3] = 1.0f;
    lighting.lights[0] = {{kFarDistance, kFarDistance, kFarDistance, kFarRadius}, {1, 1, 1, 0}};
    return lighting;
}

ComPtr<ID3D11InputLayout> CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, unsigned count)
{
    const ThreadState& s = CallerState("GfxSubsystem::CreateInputLayout()");
    return CreateInputLayoutOn(s.global->device.Get(), elements, count);
}

// Turns the key into ten words and copies the constants into the display list, so the caller may
// reuse its own structures afterwards. The objects travel as ids, which Draw resolves through the
// same table.
void SubmitDraw(const StateKey& key, const DrawConstants& constants, std::uint32_t vertexStride,
                std::uint32_t indexCount)
{
    ThreadState& s = CallerState("GfxSubsystem::SubmitDraw()");
    Gx::DisplayList& list = s.context->GetDisplayList();
    s.objects.StartRecording(list.Generation());
    std::uint32_t words[kKeyWords];
    for (int slot = 0; slot < 5; ++slot)
        words[slot] = s.objects.IdOf(key.views[slot]);
    // The layout must match what BindStates unpacks. U clamp 1, V clamp 0, back-face culling and
    // alpha blending give 0x01010001.
    words[5] = std::uint32_t(key.uClamp) | std::uint32_t(key.vClamp) << 8 | std::uint32_t(key.rasterizer) << 16 |
               std::uint32_t(key.blend) << 24;
    words[6] = key.depth;
    words[7] = s.objects.IdOf(key.vertexBuffer);
    words[8] = s.objects.IdOf(key.indexBuffer);
    words[9] = s.objects.IdOf(key.inputLayout);
    // Blending depends on what is already drawn, and a draw that writes no depth cannot hide later
    // ones, so neither may be reordered freely.
    const bool barrier = key.blend != kBlendOpaque || key.depth != kDepthTestWrite;
    auto* record =
        static_cast<DrawRecord*>(list.AddCommand(barrier, s.clientIndex, words, kKeyWords, sizeof(DrawRecord)));
    std::memcpy(&record->constants, &constants, sizeof constants);
    record->vertexStride = vertexStride;
    record->indexCount = indexCount;
}

// A negative determinant means the basis flips handedness: a scale of (-1, 1, 1) gives -1 and
// counts as mirrored. Zero does not.
void SetModelTransform(const Xfm<3, float>& model)
{
    const auto& m = model.basis.m;
    const float determinant = m[0][0] * (m[1][1] * m[2][2] - m[2][1] * m[1][2]) -
                              m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                              m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    SetModelTransformMirrored(model, determinant < 0.0f);
}

// Only the normal basis is normalised; the model keeps its scale. A row (2, 0, 0) has squared
// length 4 and becomes (1, 0, 0). A row must not be all zero, since its length is the divisor.
void SetModelTransformMirrored(const Xfm<3, float>& model, bool mirrored)
{
    Matrix<3, 3, float> normalBasis = model.basis;
    for (auto& row : normalBasis.m) {
        const float squared = row[0] * row[0] + row[1] * row[1] + row[2] * row[2];
        if (std::fabs(squared - 1.0f) > 0.001f) {
            const float length = std::sqrt(squared);
            for (float& e : row)
                e /= length;
        }
    }
    StoreModelTransform(model, normalBasis, mirrored);
}

// BeginFrame resets this transform, so it has to be stored again in each frame that needs it.
void StoreModelTransform(const Xfm<3, float>& model, const Matrix<3, 3, float>& normalBasis, bool mirrored)
{
    ThreadState& s = CallerState("GfxSubsystem::StoreModelTransform()");
    s.model = {model, normalBasis, mirrored};
}

const ModelTransform& GetModelTransform()
{
    return CallerState("GfxSubsystem::GetModelTransform()").model;
}

void SetLighting(const Lighting& lighting)
{
    CallerState("GfxSubsystem::SetLighting()").pendingLighting = lighting;
}

void SetDirectionalLight(float ambientR, float ambientG, float ambientB, const Matrix<1, 3, float>& direction, float r,
                         float g, float b)
{
    Lighting lighting = {};
    lighting.ambient[0] = ambientR;
    lighting.ambient[1] = ambientG;
    lighting.ambient[2] = ambientB;
    lighting.ambient[3] = 1.0f;
    // The light is placed opposite to the direction it shines: (0, -1, 0) puts it at (0, 999999,
    // 0). The direction should be about unit length, since at twice that the light is already a
    // full radius from the origin. The other three lights stay black and the shader skips them.
    lighting.lights[0] = {
        {-direction.x * kFarDistance, -direction.y * kFarDistance, -direction.z * kFarDistance, kFarRadius},
        {r, g, b, 0.0f}};
    SetLighting(lighting);
}

}  // namespace Ostrel::GfxSubsystem
