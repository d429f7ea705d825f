// The lighting subsystem's registration and its global and per-thread initialisation.

#include <cstring>
#include <vector>

#include "Gx/BasicDraw/BasicDraw.h"
#include "Gx/Context/ThreadContext.h"
#include "Gx/Device/D3d.h"
#include "Gx/Device/DxException.h"
#include "Gx/Lighting/State.h"
#include "Gx/Registry/Subsystem.h"
#include "Win/Os/Memory.h"

namespace Ostrel::GfxSubsystem {

namespace {

// Constant-initialised, so no constructor can run later and wipe what registration stored. The
// registry links this very object by address, so it has to live as long as the program.
constinit Gx::Subsystem s_subsystem = {};

// Read through a stride of 0 for every input a mesh lacks.
constexpr std::uint8_t kDefaultAttributes[20] = {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00,
                                                 0x00, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00};

// Turns a failed HRESULT into an exception, so creation code reads straight down and the catch
// blocks in GlobalInit and ThreadInit do the cleanup.
void Check(HRESULT hr, const char* message)
{
    if (FAILED(hr))
        ThrowDx(message, hr);
}

// Makes a 16 x 16 texture of a single colour and a view of it. The texel holds red in its lowest
// byte and alpha in its highest, so 0xFFFFFFFF is opaque white and 0 is black with alpha 0.
void MakeTexture(ID3D11Device* device, std::uint32_t texel, ComPtr<ID3D11Texture2D>& texture,
                 ComPtr<ID3D11ShaderResourceView>& view)
{
    const std::vector<std::uint32_t> texels(16 * 16, texel);
    D3D11_TEXTURE2D_DESC desc = {};
    desc.Width = desc.Height = 16;
    desc.MipLevels = desc.ArraySize = 1;
    desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc = {1, 0};
    desc.Usage = D3D11_USAGE_IMMUTABLE;
    desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    // An immutable texture has to get its contents at creation. One row is 16 texels of 4 bytes, a
    // pitch of 64. Direct3D copies the data during the call, so the vector may go afterwards.
    const D3D11_SUBRESOURCE_DATA data = {texels.data(), 16 * 4, 0};
    Check(device->CreateTexture2D(&desc, &data, texture.Put()),
          "GfxSubsystem : ID3D11Device::CreateTexture2D() failed");
    D3D11_SHADER_RESOURCE_VIEW_DESC viewDesc = {};
    viewDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    viewDesc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
    // Starts at mip 0, and a count of -1 takes in the remaining levels, here just the one.
    viewDesc.Texture2D = {0, UINT(-1)};
    Check(device->CreateShaderResourceView(texture.Get(), &viewDesc, view.Put()),
          "GfxSubsystem : ID3D11Device::CreateShaderResourceView() failed");
}

// Fills the shared state with the fixed pipeline objects. Their array positions are the contract
// with the drawing code, so a change of loop order or index changes what is selected there.
void MakeStates(GlobalState& g)
{
    ID3D11Device* device = g.device.Get();
    MakeTexture(device, 0xFFFFFFFFu, g.whiteTexture, g.whiteView);
    MakeTexture(device, 0, g.zeroTexture, g.zeroView);

    // The index is u + 2 * v, where 1 means clamp and 0 means wrap: 0 wraps both axes, 1 clamps U
    // only, 2 clamps V only and 3 clamps both.
    for (int u = 0; u < 2; ++u)
        for (int v = 0; v < 2; ++v) {
            const D3D11_SAMPLER_DESC sampler = {D3D11_FILTER_MIN_MAG_MIP_LINEAR,
                                                u ? D3D11_TEXTURE_ADDRESS_CLAMP : D3D11_TEXTURE_ADDRESS_WRAP,
                                                v ? D3D11_TEXTURE_ADDRESS_CLAMP : D3D11_TEXTURE_ADDRESS_WRAP,
                                                D3D11_TEXTURE_ADDRESS_WRAP,
                                                0.0f,
                                                1,
                                                D3D11_COMPARISON_ALWAYS,
                                                {0, 0, 0, 0},
                                                0.0f,
                                                D3D11_FLOAT32_MAX};
            Check(device->CreateSamplerState(&sampler, g.samplers[u + 2 * v].Put()),
                  "GfxSubsystem : ID3D11Device::CreateSamplerState() failed");
        }

    // Index 0 draws both sides, 1 drops back faces and 2 drops front faces. FrontCounterClockwise
    // is FALSE, so clockwise triangles count as front faces.
    const D3D11_CULL_MODE culls[3] = {D3D11_CULL_NONE, D3D11_CULL_BACK, D3D11_CULL_FRONT};
    for (int i = 0; i < 3; ++i) {
        const D3D11_RASTERIZER_DESC rasterizer = {D3D11_FILL_SOLID, culls[i], FALSE, 0, 0.0f, 0.0f, TRUE};
        Check(device->CreateRasterizerState(&rasterizer, g.rasterizers[i].Put()),
              "GfxSubsystem : ID3D11Device::CreateRasterizerState() failed");
    }

    const D3D11_DEPTH_STENCILOP_DESC keep = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP,
                                             D3D11_COMPARISON_ALWAYS};
    // Both states pass only nearer fragments; they differ in whether a passing fragment updates
    // the depth buffer. Stencil is off, so the keep operations have no effect.
    for (const int i : {kDepthTestWrite, kDepthTest}) {
        const D3D11_DEPTH_STENCIL_DESC depth = {TRUE,
                                                i == kDepthTestWrite ? D3D11_DEPTH_WRITE_MASK_ALL
                                                                     : D3D11_DEPTH_WRITE_MASK_ZERO,
                                                D3D11_COMPARISON_LESS,
                                                FALSE,
                                                0xFF,
                                                0xFF,
                                                keep,
                                                keep};
        Check(device->CreateDepthStencilState(&depth, g.depthStates[i].Put()),
              "GfxSubsystem : CreateDepthStencilState() failed");
    }

    // Index 0 is opaque with blending off, 1 is alpha blending and 2 is additive. With source 0.8
    // at alpha 0.25 over a target of 0.4, index 1 gives 0.2 + 0.3 = 0.5 and index 2 gives 0.2 +
    // 0.4 = 0.6. Target alpha is replaced by source alpha in all three.
    const D3D11_BLEND destinations[3] = {D3D11_BLEND_ZERO, D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_ONE};
    for (int i = 0; i < 3; ++i) {
        D3D11_BLEND_DESC blend = {};
        blend.RenderTarget[0] = {i != 0,
                                 i != 0 ? D3D11_BLEND_SRC_ALPHA : D3D11_BLEND_ONE,
                                 destinations[i],
                                 D3D11_BLEND_OP_ADD,
                                 D3D11_BLEND_ONE,
                                 D3D11_BLEND_ZERO,
                                 D3D11_BLEND_OP_ADD,
                                 D3D11_COLOR_WRITE_ENABLE_ALL};
        Check(device->CreateBlendState(&blend, g.blendStates[i].Put()),
              "GfxSubsystem : ID3D11Device::CreateBlendState() failed");
    }
}

// Builds the state shared by all rendering threads. The returned pointer is what ThreadInit and
// GlobalShutdown later receive. If a step throws, the half-built state is deleted, which releases
// the objects already made, and the exception goes on to the caller.
void* GlobalInit(unsigned)
{
    GlobalState* g = new (AllocTag{"GfxSubsystem"}) GlobalState;
    try {
        g->clientIndex = Gx::RegisterGpuClient(
            Gx::GpuClient{"Deep", BeginFrame, EndFrame, BeginRenderer, SetTransforms, Draw, EndRenderer});
        // The device has to be stored before the steps below, since shaders, the vertex buffer and
        // MakeStates all create their objects through it.
        g->device = Gx::GlobalContext::Get()->GetDevice();
        const ShaderBlob vertex = VertexShader();
        g->vertexShader = D3d::CreateVertexShader(g->device.Get(), vertex.data, vertex.size);
        // The array index is the same layers value that picks the shader blob, so a variant can be
        // looked up directly.
        for (unsigned layers = 0; layers < kPixelVariants; ++layers) {
            const std::string& pixel = PixelShader(layers);
            g->pixelShaders[layers] = D3d::CreatePixelShader(g->device.Get(), pixel.data(), pixel.size());
        }
        g->defaultAttributes = D3d::CreateVertexBuffer(g->device.Get(), kDefaultAttributes, sizeof kDefaultAttributes);
        MakeStates(*g);
    } catch (...) {
        delete g;
        throw;
    }
    return g;
}

void GlobalShutdown(void* data)
{
    delete static_cast<GlobalState*>(data);
}

// Builds one thread's state: identity transforms, CPU images of both constant buffers, and the GPU
// buffers created from those images. The record pointer is used without being set here, so
// construction of ThreadState has to provide it.
void* ThreadInit(void* globalData)
{
    GlobalState* g = static_cast<GlobalState*>(globalData);
    ThreadState* s = new (AllocTag{"GfxSubsystem"}) ThreadState;
    try {
        s->global = g;
        s->context = s->record->graphicsContext;
        s->clientIndex = g->clientIndex;
        ID3D11Device* device = g->device.Get();

        s->projection.Identity();
        s->view.Identity();
        s->model.model.Identity();
        s->model.normalBasis.Identity();
        s->model.mirrored = false;
        VertexConstants& v = s->vertexImage;
        // Clears the whole block first, so that padding and fields not set below have known values
        // when the block is uploaded.
        std::memset(&v, 0, sizeof v);
        Xfm<3, float> identity;
        identity.Identity();
        // The packed matrices match the identity transforms set above, so image, GPU buffer and
        // state agree from the start.
        Gx::PackProjection(v.projection, s->projection);
        Gx::PackXfm(v.view, identity);
        Gx::PackXfm(v.model, identity);
        Gx::PackRotation(v.normalBasis, identity);
        Gx::PackXfm(v.texCoord, identity);
        PixelConstants& p = s->pixelImage;
        std::memset(&p, 0, sizeof p);
        for (float& c : p.diffuseColorAlpha)
            c = 1.0f;

        // Dynamic with CPU write access, so the contents can be replaced by mapping. Direct3D 11
        // requires a constant buffer's size to be a multiple of 16 bytes, so both structures have
        // to keep to that when fields are added.
        const D3D11_BUFFER_DESC vertexDesc = {sizeof v, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER,
                                              D3D11_CPU_ACCESS_WRITE};
        const D3D11_SUBRESOURCE_DATA vertexData = {&v};
        Check(device->CreateBuffer(&vertexDesc, &vertexData, s->vertexConstants.Put()),
              "GfxSubsystem : ID3D11Device::CreateBuffer() failed");
        const D3D11_BUFFER_DESC pixelDesc = {sizeof p, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER,
                                             D3D11_CPU_ACCESS_WRITE};
        const D3D11_SUBRESOURCE_DATA pixelData = {&p};
        Check(device->CreateBuffer(&pixelDesc, &pixelData, s->pixelConstants.Put()),
              "GfxSubsystem : ID3D11Device::CreateBuffer() failed");
        s->pendingLighting = s->lighting = DefaultLighting();
        // Published last, once nothing more can throw; otherwise the catch block would delete a
        // state that the record still points to.
        s->record->lightingState = s;
    } catch (...) {
        delete s;
        throw;
    }
    return s;
}

// Clears the record's pointer before the delete, because the record is reached through the state
// itself.
void ThreadShutdown(void* data)
{
    ThreadState* s = static_cast<ThreadState*>(data);
    s->record->lightingState = nullptr;
    delete s;
}

}  // namespace

void Register()
{
    Gx::RegisterSubsystem(s_subsystem, GlobalInit, GlobalShutdown, ThreadInit, ThreadShutdown);
}

// Direct3D checks the elements against the input signature in the vertex shader's bytecode, so
// this passes the same blob that GlobalInit makes the shader from. Elements that don't supply an
// input the shader reads make the call fail, and Check throws.
ComPtr<ID3D11InputLayout> CreateInputLayoutOn(ID3D11Device* device, const D3D11_INPUT_ELEMENT_DESC* elements,
                                              unsigned count)
{
    const ShaderBlob vertex = VertexShader();
    ComPtr<ID3D11InputLayout> layout;
    Check(device->CreateInputLayout(elements, count, vertex.data, vertex.size, layout.Put()),
          "GfxSubsystem : ID3D11Device::CreateInputLayout() failed");
    return layout;
}

}  // namespace Ostrel::GfxSubsystem
