#pragma once
// BasicDraw's process-wide and per-thread state.

#include <cstdint>

#include "Gx/BasicDraw/BasicDraw.h"
#include "Gx/BasicDraw/ObjectTable.h"
#include "Win/Thread/ComPtr.h"
#include "Win/Thread/ThreadContextRecord.h"
#include "d3d11/d3d11.h"

namespace Ostrel::Gx {
class DisplayList;
class ThreadContext;
}  // namespace Ostrel::Gx

namespace Ostrel::BasicDraw {

// One instance record of input slot 1.
struct InstanceRecord {
    float rows[12];
    std::uint32_t textureSlice;
    std::uint32_t colour;
};
static_assert(sizeof(InstanceRecord) == 56);

struct GlobalState {
    unsigned clientIndex = 0;
    ComPtr<ID3D11Device> device;
    ComPtr<ID3D11VertexShader> vertexShader;
    ComPtr<ID3D11PixelShader> pixelShader;
    ComPtr<ID3D11InputLayout> layout;
    ComPtr<ID3D11Buffer> constantInstance;
    ComPtr<ID3D11Texture2D> whiteTexture;
    ComPtr<ID3D11ShaderResourceView> whiteView;
    ComPtr<ID3D11SamplerState> sampler;
    ComPtr<ID3D11RasterizerState> rasterizer;
    ComPtr<ID3D11DepthStencilState> depthStates[3];
    ComPtr<ID3D11BlendState> blendStates[3];
};

struct SlotBinding {
    ID3D11Buffer* buffer = nullptr;
    UINT stride = 0;
    UINT offset = 0;
};

struct ThreadState {
    GlobalState* global = nullptr;
    Gx::ThreadContext* context = nullptr;
    unsigned clientIndex = 0;
    // Cached from frame start to frame end.
    Gx::DisplayList* displayList = nullptr;
    ComPtr<ID3D11DeviceContext> deferred;

    ComPtr<ID3D11Buffer> matrixBuffer;

    // What is bound; -1 (and a false flag for the view) means nothing known.
    int topology = -1;
    int depth = -1;
    int blend = -1;
    bool viewBound = false;
    ID3D11ShaderResourceView* view = nullptr;
    ID3D11InputLayout* layout = nullptr;
    ID3D11Buffer* indexBuffer = nullptr;
    SlotBinding bound[2];
    SlotBinding wanted[2];

    ComPtr<ID3D11Buffer> vertexBuffer;
    ComPtr<ID3D11Buffer> indexBufferDynamic;
    std::uint32_t verticesDrawn = 0;
    std::uint32_t indicesDrawn = 0;
    std::uint32_t verticesWritten = 0;
    std::uint32_t indicesWritten = 0;
    Vertex* mappedVertices = nullptr;
    std::uint16_t* mappedIndices = nullptr;

    ComPtr<ID3D11Buffer> instanceBuffer;
    std::uint32_t instancesUsed = 0;

    ObjectTable objects;
    ThreadContextRecordRef record;
};

// The command payloads, each starting with the instance block.
struct ImmediatePayload {
    InstanceBlock block;
    DrawFunction draw;
};
static_assert(sizeof(ImmediatePayload) == 64);

struct InstancedPayload {
    InstanceBlock block;
    std::uint32_t vertexStride;
    std::uint32_t indexCount;
};

// Key words: view id; topology << 8 | blend << 16 | depth << 24; layout id; vertex buffer id;
// index buffer id.
inline constexpr unsigned kKeyWords = 5;

// The GPU client callbacks.
void BeginFrame(void* data);
void EndFrame(void* data);
void BeginRenderer(void* data);
void SetTransforms(void* data, const Matrix<4, 4, float>& projection, const Xfm<3, float>& view);
void Draw(void* data, const std::uint32_t* keys, void* const* payloads, std::uint32_t count);
void EndRenderer(void* data);

// Draws the immediate geometry written since the last flush.
void FlushGeometry(ThreadState& state);
void MapGeometry(ThreadState& state);
void UnmapGeometry(ThreadState& state);

}  // namespace Ostrel::BasicDraw
