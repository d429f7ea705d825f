// The "BasicDraw" GPU client: what runs while a display list executes.

#include <algorithm>
#include <cstring>

#include "Gx/BasicDraw/State.h"
#include "Gx/Context/ThreadContext.h"
#include "Gx/Device/DxException.h"
#include "Win/Os/Exception.h"

namespace Ostrel::BasicDraw {

namespace {

// Discarding gives the buffer fresh memory, so draws already recorded keep their old contents.
// Without it the caller promises not to touch anything those draws read, which is why callers
// discard only when they start again at position 0.
void* MapBuffer(ID3D11DeviceContext* context, ID3D11Buffer* buffer, bool discard)
{
    D3D11_MAPPED_SUBRESOURCE mapped = {};
    if (const HRESULT hr =
            context->Map(buffer, 0, discard ? D3D11_MAP_WRITE_DISCARD : D3D11_MAP_WRITE_NO_OVERWRITE, 0, &mapped);
        FAILED(hr))
        ThrowDx("BasicDraw : ID3D11DeviceContext::Map() failed", hr);
    return mapped.pData;
}

// Binds the slots whose wanted binding differs from the bound one, in one call covering the
// first to the last changed slot.
void ApplySlots(ThreadState& s)
{
    int first = -1, last = -1;
    for (int slot = 0; slot < 2; ++slot) {
        const SlotBinding& want = s.wanted[slot];
        const SlotBinding& have = s.bound[slot];
        // Stride and offset matter only while a buffer is wanted; two empty slots count as equal
        // whatever their other values.
        const bool changed = want.buffer != have.buffer ||
                             (want.buffer != nullptr && (want.stride != have.stride || want.offset != have.offset));
        if (changed) {
            if (first < 0)
                first = slot;
            last = slot;
        }
    }
    if (first < 0)
        return;
    ID3D11Buffer* buffers[2];
    UINT strides[2], offsets[2];
    for (int slot = first; slot <= last; ++slot) {
        s.bound[slot] = s.wanted[slot];
        // The arrays start at the first changed slot: if only slot 1 changed, its binding goes to
        // index 0 and the call covers one slot from slot 1.
        buffers[slot - first] = s.wanted[slot].buffer;
        strides[slot - first] = s.wanted[slot].stride;
        offsets[slot - first] = s.wanted[slot].offset;
    }
    s.deferred->IASetVertexBuffers(first, last - first + 1, buffers, strides, offsets);
}

void BindIndexBuffer(ThreadState& s, ID3D11Buffer* buffer)
{
    // The cached pointer is valid only because BeginRenderer clears it and index buffers are bound
    // nowhere else here.
    if (s.indexBuffer != buffer) {
        s.deferred->IASetIndexBuffer(buffer, DXGI_FORMAT_R16_UINT, 0);
        s.indexBuffer = buffer;
    }
}

void BindLayout(ThreadState& s, ID3D11InputLayout* layout)
{
    if (s.layout != layout) {
        s.deferred->IASetInputLayout(layout);
        s.layout = layout;
    }
}

// Runs a group of commands with equal keys. Their draw functions only write geometry through
// AllocateGeometry, and the closing flush draws what has piled up, so a group that fits the
// buffers takes a single draw call.
void DrawImmediate(ThreadState& s, void* const* payloads, std::uint32_t count)
{
    BindLayout(s, s.global->layout.Get());
    MapGeometry(s);
    try {
        for (std::uint32_t i = 0; i < count; ++i) {
            const auto* payload = static_cast<const ImmediatePayload*>(payloads[i]);
            payload->draw(payload + 1, payload->block, s);
        }
    } catch (...) {
        // The buffers must not stay mapped when a draw function throws, since a later MapGeometry
        // would map them a second time.
        UnmapGeometry(s);
        throw;
    }
    // Direct3D does not allow drawing from a mapped buffer, so unmapping has to come before the
    // flush.
    UnmapGeometry(s);
    FlushGeometry(s);
}

void DrawInstanced(ThreadState& s, const std::uint32_t* keys, void* const* payloads, std::uint32_t count)
{
    // Stride and index count are taken from the first payload for the whole group, so commands
    // with equal keys must agree on both.
    const auto* first = static_cast<const InstancedPayload*>(payloads[0]);
    BindLayout(s, static_cast<ID3D11InputLayout*>(s.objects.At(keys[2])));
    s.wanted[0] = {static_cast<ID3D11Buffer*>(s.objects.At(keys[3])), first->vertexStride, 0};
    BindIndexBuffer(s, static_cast<ID3D11Buffer*>(s.objects.At(keys[4])));
    std::uint32_t done = 0;
    while (done < count) {
        const std::uint32_t remaining = count - done;
        // A group that does not fit in the rest of the buffer starts it again instead of being
        // split there. With 1500 instances used and 1000 to draw, the room is 548, so all 1000 go
        // to the start. From an empty buffer, 5000 instances go out as 2048, 2048 and 904.
        const std::uint32_t room = kMaxInstances - s.instancesUsed;
        std::uint32_t take;
        if (remaining <= room) {
            take = remaining;
        } else {
            s.instancesUsed = 0;
            take = std::min(remaining, kMaxInstances);
        }
        ID3D11Buffer* buffer = s.instanceBuffer.Get();
        auto* records =
            static_cast<InstanceRecord*>(MapBuffer(s.deferred.Get(), buffer, s.instancesUsed == 0)) + s.instancesUsed;
        for (std::uint32_t i = 0; i < take; ++i) {
            const auto* payload = static_cast<const InstancedPayload*>(payloads[done + i]);
            Gx::PackXfm(records[i].rows, payload->block.transform);
            records[i].textureSlice = payload->block.textureSlice;
            records[i].colour = payload->block.colour;
        }
        s.deferred->Unmap(buffer, 0);
        // The byte offset makes this chunk's first record instance 0, so the draw below passes 0
        // as its start instance.
        s.wanted[1] = {buffer, sizeof(InstanceRecord), s.instancesUsed * UINT(sizeof(InstanceRecord))};
        ApplySlots(s);
        s.deferred->DrawIndexedInstanced(first->indexCount, take, 0, 0, 0);
        s.instancesUsed += take;
        done += take;
    }
}

}  // namespace

void MapGeometry(ThreadState& s)
{
    // Each buffer is discarded only while nothing has been written to it since the last restart;
    // otherwise new data goes behind the old, which recorded draws still read.
    s.mappedVertices = static_cast<Vertex*>(MapBuffer(s.deferred.Get(), s.vertexBuffer.Get(), s.verticesWritten == 0));
    s.mappedIndices =
        static_cast<std::uint16_t*>(MapBuffer(s.deferred.Get(), s.indexBufferDynamic.Get(), s.indicesWritten == 0));
}

void UnmapGeometry(ThreadState& s)
{
    // A pointer is null when its buffer is not mapped, as after a failed remap in
    // AllocateGeometry, and DrawImmediate's handler may then call this again.
    if (s.mappedVertices != nullptr)
        s.deferred->Unmap(s.vertexBuffer.Get(), 0);
    if (s.mappedIndices != nullptr)
        s.deferred->Unmap(s.indexBufferDynamic.Get(), 0);
    s.mappedVertices = nullptr;
    s.mappedIndices = nullptr;
}

// Draws the range between the drawn and the written marks, then moves the drawn marks up, so a
// second call without new geometry draws nothing. The buffers must be unmapped.
void FlushGeometry(ThreadState& s)
{
    const std::uint32_t vertices = s.verticesWritten - s.verticesDrawn;
    const std::uint32_t indices = s.indicesWritten - s.indicesDrawn;
    if (vertices != 0 && indices != 0) {
        s.wanted[0] = {s.vertexBuffer.Get(), sizeof(Vertex), 0};
        // With a stride of 0 every vertex reads the same instance record; the vertices arrive
        // already transformed.
        s.wanted[1] = {s.global->constantInstance.Get(), 0, 0};
        ApplySlots(s);
        BindIndexBuffer(s, s.indexBufferDynamic.Get());
        // The base vertex is 0 because callers have already added Geometry::baseVertex to their
        // indices.
        s.deferred->DrawIndexed(indices, s.indicesDrawn, 0);
    }
    s.verticesDrawn = s.verticesWritten;
    s.indicesDrawn = s.indicesWritten;
}

Geometry AllocateGeometry(ThreadState& s, std::uint32_t vertexCount, std::uint32_t indexCount)
{
    if (vertexCount > kMaxVertices || indexCount > kMaxIndices) {
        ThrowFormat("BasicDraw::AllocateGeometry() - %u vertices and %u indices do not fit in one allocation "
                    "(at most %u and %u)",
                    vertexCount, indexCount, kMaxVertices, kMaxIndices);
    }
    // With 16000 vertices written, a request for 500 would reach 16500, above 16384, so the 16000
    // are drawn and the request starts at vertex 0. The marks must be reset before MapGeometry,
    // which discards the buffers only when they are 0.
    if (s.verticesWritten + vertexCount > kMaxVertices || s.indicesWritten + indexCount > kMaxIndices) {
        UnmapGeometry(s);
        FlushGeometry(s);
        s.verticesDrawn = s.indicesDrawn = s.verticesWritten = s.indicesWritten = 0;
        MapGeometry(s);
    }
    // The cast loses nothing, as the check above keeps the written count at 16384 or less.
    const Geometry geometry = {s.mappedVertices + s.verticesWritten, s.mappedIndices + s.indicesWritten,
                               static_cast<std::uint16_t>(s.verticesWritten)};
    s.verticesWritten += vertexCount;
    s.indicesWritten += indexCount;
    return geometry;
}

void BeginFrame(void* data)
{
    ThreadState& s = *static_cast<ThreadState*>(data);
    // Zero marks make the first map of the frame a discard, which Direct3D requires of a deferred
    // context before it may map without overwriting.
    s.verticesDrawn = s.indicesDrawn = s.verticesWritten = s.indicesWritten = 0;
    s.instancesUsed = 0;
    s.displayList = &s.context->GetDisplayList();
    s.deferred = s.context->GetDeviceContext();
}

void EndFrame(void* data)
{
    ThreadState& s = *static_cast<ThreadState*>(data);
    s.displayList = nullptr;
    s.deferred.Reset();
}

void BeginRenderer(void* data)
{
    ThreadState& s = *static_cast<ThreadState*>(data);
    const GlobalState& g = *s.global;
    // EndFrame drops the context, so it is fetched again when a list executes after that.
    if (!s.deferred)
        s.deferred = s.context->GetDeviceContext();
    ID3D11DeviceContext* context = s.deferred.Get();
    context->VSSetShader(g.vertexShader.Get(), nullptr, 0);
    context->PSSetShader(g.pixelShader.Get(), nullptr, 0);
    ID3D11Buffer* matrices = s.matrixBuffer.Get();
    context->VSSetConstantBuffers(0, 1, &matrices);
    ID3D11SamplerState* sampler = g.sampler.Get();
    context->PSSetSamplers(0, 1, &sampler);
    context->RSSetState(g.rasterizer.Get());
    // Nothing is known about the context's state at this point, so the caches get values that no
    // command can match, and the first Draw binds everything it needs.
    s.topology = s.depth = s.blend = -1;
    s.viewBound = false;
    s.view = nullptr;
    s.layout = nullptr;
    s.indexBuffer = nullptr;
    s.bound[0] = s.bound[1] = s.wanted[0] = s.wanted[1] = SlotBinding{};
}

void SetTransforms(void* data, const Matrix<4, 4, float>& projection, const Xfm<3, float>& view)
{
    ThreadState& s = *static_cast<ThreadState*>(data);
    D3D11_MAPPED_SUBRESOURCE mapped = {};
    if (const HRESULT hr = s.deferred->Map(s.matrixBuffer.Get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped); FAILED(hr))
        ThrowDx("BasicDraw : Map() failed", hr);
    // The first 16 floats hold the projection and the next 12 the view, in the order the constant
    // buffer is laid out.
    float rows[28];
    Gx::PackProjection(rows, projection);
    Gx::PackXfm(rows + 16, view);
    std::memcpy(mapped.pData, rows, sizeof rows);
    s.deferred->Unmap(s.matrixBuffer.Get(), 0);
}

void Draw(void* data, const std::uint32_t* keys, void* const* payloads, std::uint32_t count)
{
    ThreadState& s = *static_cast<ThreadState*>(data);
    ID3D11DeviceContext* context = s.deferred.Get();
    // Unpacks the word that Record packed: 0x01010100 means a line list, alpha blending and a
    // depth test without writes. Record has checked the ranges, so blend and depth can index the
    // state arrays.
    const int topology = (keys[1] >> 8) & 0xFF;
    const int blend = (keys[1] >> 16) & 0xFF;
    const int depth = (keys[1] >> 24) & 0xFF;
    if (topology != s.topology) {
        context->IASetPrimitiveTopology(topology == kLineList ? D3D11_PRIMITIVE_TOPOLOGY_LINELIST
                                                              : D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        s.topology = topology;
    }
    auto* view = static_cast<ID3D11ShaderResourceView*>(s.objects.At(keys[0]));
    if (view == nullptr)
        view = s.global->whiteView.Get();
    if (!s.viewBound || view != s.view) {
        context->PSSetShaderResources(0, 1, &view);
        s.view = view;
        s.viewBound = true;
    }
    if (depth != s.depth) {
        context->OMSetDepthStencilState(s.global->depthStates[depth].Get(), 0);
        s.depth = depth;
    }
    if (blend != s.blend) {
        context->OMSetBlendState(s.global->blendStates[blend].Get(), nullptr, 0xFFFFFFFFu);
        s.blend = blend;
    }
    // Id 0 stands for a null pointer, so a key without a layout is immediate geometry. The payload
    // type depends on this choice alone.
    if (keys[2] == 0)
        DrawImmediate(s, payloads, count);
    else
        DrawInstanced(s, keys, payloads, count);
}

void EndRenderer(void* data)
{
    ThreadState& s = *static_cast<ThreadState*>(data);
    ID3D11Buffer* buffers[2] = {nullptr, nullptr};
    const UINT zeros[2] = {0, 0};
    // Unbinds both vertex slots and clears their records together, so that the cache still matches
    // the context.
    s.deferred->IASetVertexBuffers(0, 2, buffers, zeros, zeros);
    s.bound[0] = s.bound[1] = s.wanted[0] = s.wanted[1] = SlotBinding{};
}

}  // namespace Ostrel::BasicDraw
