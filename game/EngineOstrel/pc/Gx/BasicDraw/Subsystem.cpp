// BasicDraw's registration and its global and per-thread initialisation.

#include <cstring>
#include <vector>

#include "Gx/BasicDraw/Shaders.h"
#include "Gx/BasicDraw/State.h"
#include "Gx/Context/ThreadContext.h"
#include "Gx/Device/D3d.h"
#include "Gx/Device/DxException.h"
#include "Gx/Registry/Subsystem.h"
#include "Win/Os/Memory.h"

namespace Ostrel::BasicDraw {

namespace {

// Constant-initialised, so Register() can hand it over even during another file's static
// initialisation.
constinit Gx::Subsystem s_subsystem = {};

// Slot 1 of an instanced layout, stepping once per instance. The appended offsets come to 0, 16,
// 32, 48 and 52 and must keep matching the field offsets of the 56-byte InstanceRecord.
const D3D11_INPUT_ELEMENT_DESC kInstanceElements[] = {
    {"INSTANCE_XFM", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_INSTANCE_DATA,
     1},
    {"INSTANCE_XFM", 1, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_INSTANCE_DATA,
     1},
    {"INSTANCE_XFM", 2, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_INSTANCE_DATA,
     1},
    {"INSTANCE_TEXSLICE", 0, DXGI_FORMAT_R32_FLOAT, 1, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_INSTANCE_DATA, 1},
    {"INSTANCE_COLOR", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 1, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_INSTANCE_DATA,
     1},
};

// The immediate path reads one constant instance record through a stride of 0.
const D3D11_INPUT_ELEMENT_DESC kImmediateElements[] = {
    {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"COLOR", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"INSTANCE_XFM", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA,
     0},
    {"INSTANCE_XFM", 1, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA,
     0},
    {"INSTANCE_XFM", 2, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA,
     0},
    {"INSTANCE_TEXSLICE", 0, DXGI_FORMAT_R32_FLOAT, 1, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"INSTANCE_COLOR", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 1, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
};

// Throws on failure codes only; success codes other than S_OK pass.
void Check(HRESULT hr, const char* message)
{
    if (FAILED(hr))
        ThrowDx(message, hr);
}

// Makes the fixed objects that the thread states share through their global pointer. Each lands in
// its ComPtr at once, so when a later creation throws, deleting the GlobalState releases the
// earlier ones.
void MakeStates(GlobalState& g)
{
    ID3D11Device* device = g.device.Get();
    // With identity rows and a white colour the vertex shader leaves position and vertex colour as
    // they are, so immediate vertices count as being in world space already.
    const InstanceRecord identity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, 0, 0xFFFFFFFFu};
    const D3D11_BUFFER_DESC instanceDesc = {sizeof identity, D3D11_USAGE_IMMUTABLE, D3D11_BIND_VERTEX_BUFFER};
    const D3D11_SUBRESOURCE_DATA instanceData = {&identity};
    Check(device->CreateBuffer(&instanceDesc, &instanceData, g.constantInstance.Put()),
          "BasicDraw : ID3D11Device::CreateBuffer() failed");

    // Sampling white gives 1 in each channel, so the pixel shader's product is the plain vertex
    // colour. The texture is filled during its creation, so this vector need not outlive the
    // function.
    const std::vector<std::uint32_t> white(16 * 16, 0xFFFFFFFFu);
    D3D11_TEXTURE2D_DESC textureDesc = {};
    textureDesc.Width = textureDesc.Height = 16;
    textureDesc.MipLevels = textureDesc.ArraySize = 1;
    textureDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    textureDesc.SampleDesc = {1, 0};
    textureDesc.Usage = D3D11_USAGE_IMMUTABLE;
    textureDesc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    // The row pitch is in bytes: 16 texels of 4 bytes, 64.
    const D3D11_SUBRESOURCE_DATA textureData = {white.data(), 16 * 4, 0};
    Check(device->CreateTexture2D(&textureDesc, &textureData, g.whiteTexture.Put()),
          "BasicDraw : ID3D11Device::CreateTexture2D() failed");
    D3D11_SHADER_RESOURCE_VIEW_DESC viewDesc = {};
    viewDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    viewDesc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
    // Starts at mip 0; -1 stands for all remaining levels.
    viewDesc.Texture2D = {0, UINT(-1)};
    Check(device->CreateShaderResourceView(g.whiteTexture.Get(), &viewDesc, g.whiteView.Put()),
          "BasicDraw : ID3D11Device::CreateShaderResourceView() failed");

    const D3D11_SAMPLER_DESC sampler = {D3D11_FILTER_MIN_MAG_MIP_POINT,
                                        D3D11_TEXTURE_ADDRESS_WRAP,
                                        D3D11_TEXTURE_ADDRESS_WRAP,
                                        D3D11_TEXTURE_ADDRESS_WRAP,
                                        0.0f,
                                        1,
                                        D3D11_COMPARISON_ALWAYS,
                                        {0, 0, 0, 0},
                                        0.0f,
                                        D3D11_FLOAT32_MAX};
    Check(device->CreateSamplerState(&sampler, g.sampler.Put()),
          "BasicDraw : ID3D11Device::CreateSamplerState() failed");

    // Nothing is culled, so the winding of the triangles does not matter.
    const D3D11_RASTERIZER_DESC rasterizer = {D3D11_FILL_SOLID, D3D11_CULL_NONE, FALSE, 0, 0.0f, 0.0f, TRUE};
    Check(device->CreateRasterizerState(&rasterizer, g.rasterizer.Put()),
          "BasicDraw : ID3D11Device::CreateRasterizerState() failed");

    const D3D11_DEPTH_STENCILOP_DESC keep = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP,
                                             D3D11_COMPARISON_ALWAYS};
    // Index 0 neither tests nor writes depth, 1 tests without writing, 2 tests and writes.
    const D3D11_DEPTH_STENCIL_DESC depth[3] = {
        {FALSE, D3D11_DEPTH_WRITE_MASK_ZERO, D3D11_COMPARISON_LESS, FALSE, 0xFF, 0xFF, keep, keep},
        {TRUE, D3D11_DEPTH_WRITE_MASK_ZERO, D3D11_COMPARISON_LESS, FALSE, 0xFF, 0xFF, keep, keep},
        {TRUE, D3D11_DEPTH_WRITE_MASK_ALL, D3D11_COMPARISON_LESS, FALSE, 0xFF, 0xFF, keep, keep},
    };
    for (int i : {2, 1, 0})
        Check(device->CreateDepthStencilState(&depth[i], g.depthStates[i].Put()),
              "BasicDraw : CreateDepthStencilState() failed");

    const D3D11_BLEND sources[3] = {D3D11_BLEND_ONE, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_SRC_ALPHA};
    const D3D11_BLEND destinations[3] = {D3D11_BLEND_ZERO, D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_ONE};
    // Index 0 overwrites with blending off, 1 mixes by source alpha, 2 adds the source scaled by
    // its alpha. With a source alpha of 0.25, 1 gives 0.25 source + 0.75 target and 2 gives 0.25
    // source + target. The target's alpha becomes the source's in all three.
    for (int i = 0; i < 3; ++i) {
        D3D11_BLEND_DESC blend = {};
        blend.RenderTarget[0] = {i != 0,          sources[i],       destinations[i],    D3D11_BLEND_OP_ADD,
                                 D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD, D3D11_COLOR_WRITE_ENABLE_ALL};
        Check(device->CreateBlendState(&blend, g.blendStates[i].Put()),
              "BasicDraw : ID3D11Device::CreateBlendState() failed");
    }
}

// Runs inside GlobalContext::InitialiseGlobally, the one time RegisterGpuClient is allowed. The
// returned pointer comes back as globalData in ThreadInit and as data in GlobalShutdown.
void* GlobalInit(unsigned)
{
    GlobalState* g = new (AllocTag{"BasicDraw"}) GlobalState;
    try {
        g->clientIndex = Gx::RegisterGpuClient(
            Gx::GpuClient{"BasicDraw", BeginFrame, EndFrame, BeginRenderer, SetTransforms, Draw, EndRenderer});
        g->device = Gx::GlobalContext::Get()->GetDevice();
        const ShaderBlob vertex = VertexShader();
        const ShaderBlob pixel = PixelShader();
        g->vertexShader = D3d::CreateVertexShader(g->device.Get(), vertex.data, vertex.size);
        g->pixelShader = D3d::CreatePixelShader(g->device.Get(), pixel.data, pixel.size);
        // Direct3D checks the elements against the vertex shader's inputs, so the blob passed here
        // must be the one the shader was made from.
        Check(g->device->CreateInputLayout(kImmediateElements, std::size(kImmediateElements), vertex.data, vertex.size,
                                           g->layout.Put()),
              "BasicDraw : ID3D11Device::CreateInputLayout() failed");
        MakeStates(*g);
    } catch (...) {
        // A subsystem whose globalInit throws gets no globalShutdown, so the state is freed here.
        // The client registered above goes when InitialiseGlobally's failure path clears the
        // table.
        delete g;
        throw;
    }
    return g;
}

void GlobalShutdown(void* data)
{
    delete static_cast<GlobalState*>(data);
}

// Runs once for each thread context, whose constructor has already set record->graphicsContext.
// The result becomes the data argument of BasicDraw's client callbacks on this thread.
void* ThreadInit(void* globalData)
{
    GlobalState* g = static_cast<GlobalState*>(globalData);
    ThreadState* s = new (AllocTag{"BasicDraw"}) ThreadState;
    try {
        s->global = g;
        s->context = s->record->graphicsContext;
        s->clientIndex = g->clientIndex;
        ID3D11Device* device = g->device.Get();

        // 28 floats are 112 bytes, the size of the shader's VS_CB0: 16 for the projection, then 12
        // for the view from index 16. Order and size have to stay in step with the shader.
        float initial[28];
        Matrix<4, 4, float> projection;
        projection.Identity();
        Xfm<3, float> view;
        view.Identity();
        Gx::PackProjection(initial, projection);
        Gx::PackXfm(initial + 16, view);
        const D3D11_BUFFER_DESC matrixDesc = {sizeof initial, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER,
                                              D3D11_CPU_ACCESS_WRITE};
        const D3D11_SUBRESOURCE_DATA matrixData = {initial};
        Check(device->CreateBuffer(&matrixDesc, &matrixData, s->matrixBuffer.Put()),
              "BasicDraw : ID3D11Device::CreateBuffer() failed");
        s->vertexBuffer = D3d::CreateDynamicVertexBuffer(device, nullptr, kMaxVertices * sizeof(Vertex));
        s->indexBufferDynamic = D3d::CreateDynamicIndexBuffer(device, nullptr, kMaxIndices * sizeof(std::uint16_t));
        s->instanceBuffer = D3d::CreateDynamicVertexBuffer(device, nullptr, kMaxInstances * sizeof(InstanceRecord));
        // Published last, so a failure above leaves no pointer in the record to the state deleted
        // below.
        s->record->basicDrawState = s;
    } catch (...) {
        delete s;
        throw;
    }
    return s;
}

void ThreadShutdown(void* data)
{
    ThreadState* s = static_cast<ThreadState*>(data);
    // The record is reached through the state itself, so this has to come before the delete.
    s->record->basicDrawState = nullptr;
    delete s;
}

}  // namespace

// GlobalInit does not need to run here: GlobalContext::InitialiseGlobally calls it when the first
// thread context is made, with the device in place.
void Register()
{
    Gx::RegisterSubsystem(s_subsystem, GlobalInit, GlobalShutdown, ThreadInit, ThreadShutdown);
}

// Builds a layout for a caller's vertex format drawn with BasicDraw's vertex shader. The caller's
// elements have to supply POSITION, TEXCOORD and COLOR, which that shader reads, or creation fails
// and this throws. Slot 1 belongs to the instance elements appended here.
ComPtr<ID3D11InputLayout> CreateInstancedInputLayout(ID3D11Device* device, const D3D11_INPUT_ELEMENT_DESC* elements,
                                                     unsigned count)
{
    std::vector<D3D11_INPUT_ELEMENT_DESC> all(elements, elements + count);
    all.insert(all.end(), std::begin(kInstanceElements), std::end(kInstanceElements));
    const ShaderBlob vertex = VertexShader();
    ComPtr<ID3D11InputLayout> layout;
    Check(device->CreateInputLayout(all.data(), static_cast<UINT>(all.size()), vertex.data, vertex.size, layout.Put()),
          "BasicDraw : ID3D11Device::CreateInputLayout() failed");
    return layout;
}

}  // namespace Ostrel::BasicDraw
