#pragma once
// The lighting subsystem's process-wide and per-thread state, and its constant-buffer images.

#include <cstdint>
#include <string>

#include "Gx/BasicDraw/ObjectTable.h"
#include "Gx/Lighting/Lighting.h"
#include "Win/Thread/ComPtr.h"
#include "Win/Thread/ThreadContextRecord.h"
#include "d3d11/d3d11.h"

namespace Ostrel::Gx {
class DisplayList;
class ThreadContext;
}  // namespace Ostrel::Gx

namespace Ostrel::GfxSubsystem {

// Pixel-shader variants by the layers a draw samples: kDiffuseLayer | kLightMapLayer.
inline constexpr unsigned kDiffuseLayer = 1;
inline constexpr unsigned kLightMapLayer = 2;
inline constexpr unsigned kPixelVariants = 4;

// Members in creation order, so that they are released in reverse.
struct GlobalState {
    unsigned clientIndex = 0;
    ComPtr<ID3D11Device> device;
    ComPtr<ID3D11VertexShader> vertexShader;
    ComPtr<ID3D11PixelShader> pixelShaders[kPixelVariants];
    ComPtr<ID3D11Buffer> defaultAttributes;
    ComPtr<ID3D11Texture2D> whiteTexture;
    ComPtr<ID3D11ShaderResourceView> whiteView;
    ComPtr<ID3D11Texture2D> zeroTexture;
    ComPtr<ID3D11ShaderResourceView> zeroView;
    ComPtr<ID3D11SamplerState> samplers[4];  // U clamp + 2 x V clamp
    ComPtr<ID3D11RasterizerState> rasterizers[3];
    ComPtr<ID3D11DepthStencilState> depthStates[2];
    ComPtr<ID3D11BlendState> blendStates[3];
};

// The vertex stage's constant buffer: 4x4 and Xfm rows as the shader dots them.
struct VertexConstants {
    float projection[16];
    float view[12];
    float model[12];
    float normalBasis[12];
    float texCoord[12];
    float bones[kMaxBones][12];
    float ambient[4];
    float lights[4][8];
    float cameraPos[4];
};
static_assert(sizeof(VertexConstants) == 1616);

struct PixelConstants {
    float ambient[4];
    float lights[4][8];
    float cameraPos[4];
    float diffuseColorAlpha[4];
};
static_assert(sizeof(PixelConstants) == 176);

struct ThreadState {
    GlobalState* global = nullptr;
    Gx::ThreadContext* context = nullptr;
    unsigned clientIndex = 0;
    // Cached from frame start to frame end.
    Gx::DisplayList* displayList = nullptr;
    ComPtr<ID3D11DeviceContext> deferred;

    ComPtr<ID3D11Buffer> vertexConstants;
    ComPtr<ID3D11Buffer> pixelConstants;

    // What is bound since BeginRenderer: null views and -1 indices mean nothing known.
    ID3D11ShaderResourceView* views[5] = {};
    unsigned pixelShader = 0;
    int uClamp = -1;
    int vClamp = -1;
    int rasterizer = -1;
    int blend = -1;
    int depth = -1;
    ID3D11Buffer* indexBuffer = nullptr;
    ID3D11InputLayout* inputLayout = nullptr;

    Matrix<4, 4, float> projection;
    Xfm<3, float> view;
    ModelTransform model;
    Lighting pendingLighting;
    Lighting lighting;

    // What the next draw writes: projection, view, lights and camera stay from one draw to the
    // next.
    VertexConstants vertexImage;
    PixelConstants pixelImage;
    // What the pixel constant buffer holds, when known since BeginRenderer.
    PixelConstants pixelBuffer;
    bool pixelBufferKnown = false;

    BasicDraw::ObjectTable objects;
    ThreadContextRecordRef record;
};

// Key words: five view ids; U clamp | V clamp << 8 | rasterizer << 16 | blend << 24; depth;
// vertex buffer, index buffer and input layout ids.
inline constexpr unsigned kKeyWords = 10;

// The GPU client callbacks.
void BeginFrame(void* data);
void EndFrame(void* data);
void BeginRenderer(void* data);
void SetTransforms(void* data, const Matrix<4, 4, float>& projection, const Xfm<3, float>& view);
void Draw(void* data, const std::uint32_t* keys, void* const* payloads, std::uint32_t count);
void EndRenderer(void* data);

ComPtr<ID3D11InputLayout> CreateInputLayoutOn(ID3D11Device* device, const D3D11_INPUT_ELEMENT_DESC* elements,
                                              unsigned count);

// The lit shader pair (GLSL source stands where compiled bytecode would).
struct ShaderBlob {
    const char* data;
    std::size_t size;
};
ShaderBlob VertexShader();

const std::string& PixelShader(unsigned layers);

}  // namespace Ostrel::GfxSubsystem
