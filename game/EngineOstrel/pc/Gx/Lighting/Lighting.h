#pragma once
// The lighting render subsystem and its GPU client "Deep": lit, textured, optionally skinned
// triangle meshes with per-vertex lighting from an ambient colour and four point lights, up to
// 25 bones a draw, a diffuse texture (pixel slot 0) and a light map (pixel slot 4). Callers
// fill a draw record and a state key and submit them; each submission is one display-list
// command, and equal keys are drawn as one group with one state setup.
//
// Every vertex-shader input a mesh lacks comes from the default-attribute stream at input
// slot 1 (stride 0): bone indices from bytes 0-3 (R8G8B8A8_UINT, all bone 0), tangent from
// bytes 0-3, colour from 4-7 (opaque white), position and both texture coordinates from 8-11
// (zeros), normal from 12-15 ((0, 0, 1)), bone weights from 16-19 ((1, 0, 0, 0)); all but
// the bone indices R8G8B8A8_UNORM.

#include <cstdint>

#include "Win/Math/Matrix.h"
#include "Win/Math/Xfm.h"
#include "Win/Thread/ComPtr.h"
#include "d3d11/d3d11.h"

namespace Ostrel::GfxSubsystem {

// A point light. Within its radius it shines at full strength; beyond, its strength falls off
// as radius / distance, blended by decay (0 to 1) towards the square of that.
struct Light {
    float posRadius[4];   // world x, y, z, radius
    float colorDecay[4];  // r, g, b, decay
};

// The shaders' light block. The ambient's fourth float is read by no stage.
struct Lighting {
    float ambient[4];
    Light lights[4];
};
static_assert(sizeof(Lighting) == 36 * sizeof(float));

inline constexpr unsigned kMaxBones = 25;

enum Rasterizer : std::uint8_t { kCullNone = 0, kCullBack = 1, kCullFront = 2 };
enum Blend : std::uint8_t { kBlendOpaque = 0, kBlendAlpha = 1, kBlendAdditive = 2 };
enum Depth : std::uint8_t { kDepthTest = 0, kDepthTestWrite = 1 };

// What a group of draws shares. An empty slot 0 or 4 draws with the white texture, an empty
// slot 1 to 3 with the zero texture. The indices must lie in their ranges (flags 0 or 1).
struct StateKey {
    ID3D11ShaderResourceView* views[5] = {};
    std::uint8_t uClamp = 0;
    std::uint8_t vClamp = 0;
    std::uint8_t rasterizer = kCullBack;
    std::uint8_t blend = kBlendOpaque;
    std::uint8_t depth = kDepthTestWrite;
    ID3D11Buffer* vertexBuffer = nullptr;
    ID3D11Buffer* indexBuffer = nullptr;  // 16-bit indices
    ID3D11InputLayout* inputLayout = nullptr;
};

// The per-draw constants. Bones no vertex refers to may hold anything.
struct DrawConstants {
    Xfm<3, float> model;
    Matrix<3, 3, float> normalBasis;
    Xfm<3, float> texCoord;
    float colour[4];
    float alphaMultiplier;
    Xfm<3, float> bones[kMaxBones];
};

// A command's payload.
struct DrawRecord {
    DrawConstants constants;
    std::uint32_t vertexStride;
    std::uint32_t indexCount;
};

// The operations below act on the calling thread's state and throw "<operation> - no
// Gx::ThreadContext!" on a thread without a graphics thread context.

// A layout of the elements, checked against the lit vertex shader's inputs; a failure throws
// DxException "GfxSubsystem : ID3D11Device::CreateInputLayout() failed".
ComPtr<ID3D11InputLayout> CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, unsigned count);

// Records one indexed draw into the thread's display list. A draw that blends or does not
// write depth keeps its submission order among its neighbours; opaque depth-writing draws
// between such barriers are sorted by key.
void SubmitDraw(const StateKey& key, const DrawConstants& constants, std::uint32_t vertexStride,
                std::uint32_t indexCount);

// The model transform the fragment draws of this thread read; reset to identity at every frame
// start. SetModelTransform marks it mirrored when the basis determinant is negative;
// SetModelTransformMirrored derives the normal basis by normalising each basis row whose squared
// length differs from 1 by more than 0.001.
void SetModelTransform(const Xfm<3, float>& model);
void SetModelTransformMirrored(const Xfm<3, float>& model, bool mirrored);
void StoreModelTransform(const Xfm<3, float>& model, const Matrix<3, 3, float>& normalBasis, bool mirrored);
struct ModelTransform {
    Xfm<3, float> model;
    Matrix<3, 3, float> normalBasis;
    bool mirrored;
};
const ModelTransform& GetModelTransform();

// Takes effect from the next frame of the calling thread.
void SetLighting(const Lighting& lighting);
// Ambient (r, g, b, 1) and one light 999999 units against the direction, with a radius that
// reaches past the world, standing in for a directional light.
void SetDirectionalLight(float ambientR, float ambientG, float ambientB, const Matrix<1, 3, float>& direction, float r,
                         float g, float b);
// The lighting every new thread starts with: ambient 0.25 and a white light from (+x, +y, +z).
Lighting DefaultLighting();

// Links the subsystem into the registry unless it is there (Gx/Modules orders the engine's).
void Register();

}  // namespace Ostrel::GfxSubsystem
