// The "Deep" GPU client: what runs while a display list executes.

#include <cstring>

#include "Gx/BasicDraw/BasicDraw.h"
#include "Gx/Context/ThreadContext.h"
#include "Gx/Device/DxException.h"
#include "Gx/Lighting/State.h"

namespace Ostrel::GfxSubsystem {

namespace {

// A discarding map returns storage with undefined contents, so data has to cover everything the
// shader reads, not just what changed. Draws recorded earlier keep the contents they were recorded
// with. The pointer from Map is valid only until Unmap.
void Write(ID3D11DeviceContext* context, ID3D11Buffer* buffer, const void* data, std::size_t size)
{
    D3D11_MAPPED_SUBRESOURCE mapped = {};
    if (const HRESULT hr = context->Map(buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped); FAILED(hr))
        ThrowDx("GfxSubsystem : Map() failed", hr);
    std::memcpy(mapped.pData, data, size);
    context->Unmap(buffer, 0);
}

void PackBasis(float rows[12], const Matrix<3, 3, float>& basis)
{
    Gx::PackRotation(rows, Xfm<3, float>{basis, {0, 0, 0}});
}

// Resolves the first five key words to views and binds only the slots that differ from the cache.
// BeginRenderer clears the cache to null and an empty slot is replaced by a fallback view here, so
// the first group after it binds its slots afresh.
void BindViews(ThreadState& s, const std::uint32_t* keys)
{
    for (UINT slot = 0; slot < 5; ++slot) {
        auto* view = static_cast<ID3D11ShaderResourceView*>(s.objects.At(keys[slot]));
        if (view == nullptr)
            view = slot == 0 || slot == 4 ? s.global->whiteView.Get() : s.global->zeroView.Get();
        if (view != s.views[slot]) {
            s.views[slot] = view;
            s.deferred->PSSetShaderResources(slot, 1, &view);
        }
    }
    ID3D11ShaderResourceView* white = s.global->whiteView.Get();
    // Runs after the fallbacks are in place, so comparing with the white view tells whether a
    // layer is empty. A diffuse texture without a light map gives 1, the variant that samples only
    // the diffuse texture.
    const unsigned layers = (s.views[0] != white ? kDiffuseLayer : 0) | (s.views[4] != white ? kLightMapLayer : 0);
    if (layers != s.pixelShader) {
        s.pixelShader = layers;
        s.deferred->PSSetShader(s.global->pixelShaders[layers].Get(), nullptr, 0);
    }
}

// Unpacks the word SubmitDraw built and sets only the states that changed. For example, 0x01000101
// means U clamp 1, V clamp 1, rasterizer 0 (no culling) and blend 1 (alpha), with sampler 1 + 2 *
// 1 = 3. The values index the state arrays directly, so they must be in range.
void BindStates(ThreadState& s, std::uint32_t bytes, std::uint32_t depth)
{
    const GlobalState& g = *s.global;
    const int uClamp = bytes & 0xFF, vClamp = (bytes >> 8) & 0xFF;
    const int rasterizer = (bytes >> 16) & 0xFF, blend = bytes >> 24;
    if (uClamp != s.uClamp || vClamp != s.vClamp) {
        s.uClamp = uClamp;
        s.vClamp = vClamp;
        ID3D11SamplerState* sampler = g.samplers[uClamp + 2 * vClamp].Get();
        ID3D11SamplerState* const samplers[4] = {sampler, sampler, sampler, sampler};
        s.deferred->PSSetSamplers(0, 4, samplers);
    }
    if (rasterizer != s.rasterizer) {
        s.rasterizer = rasterizer;
        s.deferred->RSSetState(g.rasterizers[rasterizer].Get());
    }
    if (int(depth) != s.depth) {
        s.depth = int(depth);
        s.deferred->OMSetDepthStencilState(g.depthStates[depth].Get(), 0);
    }
    if (blend != s.blend) {
        s.blend = blend;
        s.deferred->OMSetBlendState(g.blendStates[blend].Get(), nullptr, 0xFFFFFFFFu);
    }
}

}  // namespace

// Latches the pending lighting, so a SetLighting call made during the frame waits for the next
// one. Nothing is uploaded here: the lights go into the CPU images, which SetTransforms and Draw
// write out later.
void BeginFrame(void* data)
{
    ThreadState& s = *static_cast<ThreadState*>(data);
    s.displayList = &s.context->GetDisplayList();
    s.deferred = s.context->GetDeviceContext();
    s.model.model.Identity();
    s.model.normalBasis.Identity();
    s.model.mirrored = false;
    s.lighting = s.pendingLighting;
    VertexConstants& v = s.vertexImage;
    PixelConstants& p = s.pixelImage;
    std::memcpy(v.ambient, s.lighting.ambient, sizeof v.ambient);
    std::memcpy(v.lights, s.lighting.lights, sizeof v.lights);
    std::memcpy(p.ambient, s.lighting.ambient, sizeof p.ambient);
    std::memcpy(p.lights, s.lighting.lights, sizeof p.lights);
}

void EndFrame(void* data)
{
    ThreadState& s = *static_cast<ThreadState*>(data);
    s.displayList = nullptr;
    s.deferred.Reset();
}

// Binds what the client's draws share and forgets the cached bindings, so that the first group
// sets its own state again. It has to run before SetTransforms and Draw, which use the deferred
// context without checking it.
void BeginRenderer(void* data)
{
    ThreadState& s = *static_cast<ThreadState*>(data);
    const GlobalState& g = *s.global;
    if (!s.deferred)
        s.deferred = s.context->GetDeviceContext();
    ID3D11DeviceContext* context = s.deferred.Get();
    context->VSSetShader(g.vertexShader.Get(), nullptr, 0);
    // The cached layer bits must match the shader bound here, because BindViews switches shaders
    // only when the bits differ.
    s.pixelShader = kDiffuseLayer | kLightMapLayer;
    context->PSSetShader(g.pixelShaders[s.pixelShader].Get(), nullptr, 0);
    ID3D11Buffer* vertexConstants = s.vertexConstants.Get();
    context->VSSetConstantBuffers(0, 1, &vertexConstants);
    ID3D11Buffer* pixelConstants = s.pixelConstants.Get();
    context->PSSetConstantBuffers(0, 1, &pixelConstants);
    for (auto*& view : s.views)
        view = nullptr;
    // No unpacked key byte can equal -1, so the first BindStates call sets every state.
    s.uClamp = s.vClamp = s.rasterizer = s.blend = s.depth = -1;
    s.pixelBufferKnown = false;
    s.indexBuffer = nullptr;
    s.inputLayout = nullptr;
    ID3D11Buffer* defaults = g.defaultAttributes.Get();
    const UINT zero = 0;
    // With a stride of zero, every vertex reads the same default values.
    context->IASetVertexBuffers(1, 1, &defaults, &zero, &zero);
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    // Sampler 3 clamps on both axes. BindStates sets only slots 0 to 3, so the light map keeps
    // this sampler whatever the key asks for.
    ID3D11SamplerState* lightMapSampler = g.samplers[3].Get();
    context->PSSetSamplers(4, 1, &lightMapSampler);
}

// Fills the parts of the images that stay the same across draws. The camera position goes into
// both images, but only the vertex buffer is written here; the pixel copy goes out with the next
// draw, whose comparison sees the change.
void SetTransforms(void* data, const Matrix<4, 4, float>& projection, const Xfm<3, float>& view)
{
    ThreadState& s = *static_cast<ThreadState*>(data);
    s.projection = projection;
    s.view = view;
    VertexConstants& v = s.vertexImage;
    Gx::PackProjection(v.projection, projection);
    Gx::PackXfm(v.view, view);
    // The camera sits where the inverse of the view puts the origin.
    const Matrix<1, 3, float> camera = InverseXfm(view).t;
    v.cameraPos[0] = s.pixelImage.cameraPos[0] = camera.x;
    v.cameraPos[1] = s.pixelImage.cameraPos[1] = camera.y;
    v.cameraPos[2] = s.pixelImage.cameraPos[2] = camera.z;
    Write(s.deferred.Get(), s.vertexConstants.Get(), &v, sizeof v);
}

// Draws one group of commands with equal keys: state is bound once from the key words, then each
// payload supplies its own constants and index count. count must be at least 1, because
// payloads[0] is read before the loop.
void Draw(void* data, const std::uint32_t* keys, void* const* payloads, std::uint32_t count)
{
    ThreadState& s = *static_cast<ThreadState*>(data);
    ID3D11DeviceContext* context = s.deferred.Get();
    BindViews(s, keys);
    BindStates(s, keys[5], keys[6]);
    const auto* first = static_cast<const DrawRecord*>(payloads[0]);
    ID3D11Buffer* vertexBuffer = static_cast<ID3D11Buffer*>(s.objects.At(keys[7]));
    // The stride is not part of the key, so the first record's value serves the whole group. Draws
    // that share a key must therefore share a stride.
    const UINT stride = first->vertexStride, offset = 0;
    context->IASetVertexBuffers(0, 1, &vertexBuffer, &stride, &offset);
    if (auto* indexBuffer = static_cast<ID3D11Buffer*>(s.objects.At(keys[8])); indexBuffer != s.indexBuffer) {
        s.indexBuffer = indexBuffer;
        context->IASetIndexBuffer(indexBuffer, DXGI_FORMAT_R16_UINT, 0);
    }
    if (auto* layout = static_cast<ID3D11InputLayout*>(s.objects.At(keys[9])); layout != s.inputLayout) {
        s.inputLayout = layout;
        context->IASetInputLayout(layout);
    }

    VertexConstants& v = s.vertexImage;
    PixelConstants& p = s.pixelImage;
    for (std::uint32_t i = 0; i < count; ++i) {
        const DrawRecord& record = *static_cast<const DrawRecord*>(payloads[i]);
        const DrawConstants& c = record.constants;
        Gx::PackXfm(v.model, c.model);
        PackBasis(v.normalBasis, c.normalBasis);
        Gx::PackXfm(v.texCoord, c.texCoord);
        for (unsigned bone = 0; bone < kMaxBones; ++bone)
            Gx::PackXfm(v.bones[bone], c.bones[bone]);
        // The whole image is written for each record, since the discard would otherwise lose the
        // projection, view and lights.
        Write(context, s.vertexConstants.Get(), &v, sizeof v);
        p.diffuseColorAlpha[0] = c.colour[0];
        p.diffuseColorAlpha[1] = c.colour[1];
        p.diffuseColorAlpha[2] = c.colour[2];
        p.diffuseColorAlpha[3] = c.colour[3] * c.alphaMultiplier;
        // Rewriting a buffer the pixel stage reads makes a software rasteriser finish every draw
        // queued before it, so it is written only when it changes.
        if (!s.pixelBufferKnown || std::memcmp(&s.pixelBuffer, &p, sizeof p) != 0) {
            Write(context, s.pixelConstants.Get(), &p, sizeof p);
            // This copy outlives the call, so a later group with the same colour, lights and
            // camera skips the write too.
            s.pixelBuffer = p;
            s.pixelBufferKnown = true;
        }
        context->DrawIndexed(record.indexCount, 0, 0);
    }
}

// Unbinds both vertex streams, slot 0 from Draw and slot 1 from BeginRenderer. Other bindings
// stay, and the next BeginRenderer makes no use of them.
void EndRenderer(void* data)
{
    ThreadState& s = *static_cast<ThreadState*>(data);
    ID3D11Buffer* buffers[2] = {nullptr, nullptr};
    const UINT zeros[2] = {0, 0};
    s.deferred->IASetVertexBuffers(0, 2, buffers, zeros, zeros);
}

}  // namespace Ostrel::GfxSubsystem
