/*
 * Turns Direct3D 11 context calls into command values and passes them through Submit, which
 * updates the tracked pipeline state and then hands the command to the backend or records it. The
 * binding, draw and clear methods convert interface pointers to concrete object types and submit
 * at once, while Map, Unmap and UpdateSubresource first work out which bytes are to be written. A
 * deferred context gathers commands until FinishCommandList moves them into a command list, which
 * ExecuteCommandList submits as a single command. Map must come before Unmap, because the mapping
 * table carries the memory block from one to the other.
 */
#include "d3d11/context.h"

#include <algorithm>
#include <cstring>

#include "d3d11/backend.h"

namespace platform::d3d11 {

namespace {

// A null array still yields count entries, so the command covers the entire slot range: count 3
// without an array gives three nulls.
template <class T, class Interface>
std::vector<ComPtr<T>> Collect(UINT count, Interface* const* objects)
{
    std::vector<ComPtr<T>> result;
    for (UINT i = 0; i < count; ++i)
        result.emplace_back(objects ? As<T>(objects[i]) : nullptr);
    return result;
}

}  // namespace

Context::Context(std::shared_ptr<Backend> backend, bool isImmediate)
    : ChildObject(std::move(backend)),
      immediate(isImmediate)
{
}

void Context::Submit(Command command)
{
    // Tracking happens in both modes, so OMGetRenderTargets can answer on a deferred context whose
    // commands have not run yet.
    Apply(m_state, command);
    if (immediate) {
        backend->Immediate(command);
    } else {
        // The backend must see the command before the move below empties it.
        backend->Recorded(*this, command);
        m_recorded.push_back(std::move(command));
    }
}

void Context::VSSetConstantBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers)
{
    Submit(command::SetConstantBuffers{Stage::Vertex, startSlot, Collect<Buffer>(count, buffers)});
}

void Context::PSSetConstantBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers)
{
    Submit(command::SetConstantBuffers{Stage::Pixel, startSlot, Collect<Buffer>(count, buffers)});
}

void Context::PSSetShaderResources(UINT startSlot, UINT count, ID3D11ShaderResourceView* const* views)
{
    Submit(command::SetShaderResources{startSlot, Collect<ShaderResourceView>(count, views)});
}

void Context::PSSetSamplers(UINT startSlot, UINT count, ID3D11SamplerState* const* samplers)
{
    Submit(command::SetSamplers{startSlot, Collect<SamplerState>(count, samplers)});
}

// Class instances are ignored; the command carries nothing but the shader.
void Context::PSSetShader(ID3D11PixelShader* shader, ID3D11ClassInstance* const*, UINT)
{
    Submit(command::SetPixelShader{As<PixelShader>(shader)});
}

void Context::VSSetShader(ID3D11VertexShader* shader, ID3D11ClassInstance* const*, UINT)
{
    Submit(command::SetVertexShader{As<VertexShader>(shader)});
}

void Context::IASetInputLayout(ID3D11InputLayout* layout)
{
    Submit(command::SetInputLayout{As<InputLayout>(layout)});
}

void Context::IASetVertexBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers, const UINT* strides,
                                 const UINT* offsets)
{
    command::SetVertexBuffers set{startSlot, Collect<Buffer>(count, buffers), {}, {}};
    // Strides and offsets get one entry per buffer even when their arrays are null, so the three
    // lists keep the same length and index i describes the same slot in each.
    for (UINT i = 0; i < count; ++i) {
        set.strides.push_back(strides ? strides[i] : 0);
        set.offsets.push_back(offsets ? offsets[i] : 0);
    }
    Submit(std::move(set));
}

void Context::IASetIndexBuffer(ID3D11Buffer* buffer, DXGI_FORMAT format, UINT offset)
{
    Submit(command::SetIndexBuffer{As<Buffer>(buffer), format, offset});
}

void Context::IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY topology)
{
    Submit(command::SetTopology{topology});
}

// Of the array just views[0] is used. A count of zero or a null array binds no colour target, and
// the depth view is taken independently of that.
void Context::OMSetRenderTargets(UINT count, ID3D11RenderTargetView* const* views,
                                 ID3D11DepthStencilView* depthStencilView)
{
    Submit(command::SetRenderTargets{count > 0 && views ? As<RenderTargetView>(views[0]) : nullptr,
                                     As<DepthStencilView>(depthStencilView)});
}

void Context::OMSetBlendState(ID3D11BlendState* state, const FLOAT blendFactor[4], UINT sampleMask)
{
    // A null factor means 1 in all four channels, as in Direct3D.
    std::array<FLOAT, 4> factor = {1, 1, 1, 1};
    if (blendFactor)
        std::copy_n(blendFactor, 4, factor.begin());
    Submit(command::SetBlendState{As<BlendState>(state), factor, sampleMask});
}

void Context::OMSetDepthStencilState(ID3D11DepthStencilState* state, UINT stencilRef)
{
    Submit(command::SetDepthStencilState{As<DepthStencilState>(state), stencilRef});
}

void Context::RSSetState(ID3D11RasterizerState* state)
{
    Submit(command::SetRasterizerState{As<RasterizerState>(state)});
}

// The first field of the command tells whether a viewport was given, which keeps an empty call
// distinct from one with a zeroed rectangle.
void Context::RSSetViewports(UINT count, const D3D11_VIEWPORT* viewports)
{
    // One render target, so one viewport counts.
    Submit(command::SetViewport{count > 0 && viewports, count > 0 && viewports ? viewports[0] : D3D11_VIEWPORT{}});
}

void Context::DrawIndexed(UINT indexCount, UINT startIndexLocation, INT baseVertexLocation)
{
    // A plain draw is one instance starting at instance 0, with the last flag false.
    // DrawIndexedInstanced sets that flag even for an instance count of 1, so the two stay
    // distinguishable.
    Submit(command::Draw{indexCount, 1, startIndexLocation, baseVertexLocation, 0, false});
}

void Context::DrawIndexedInstanced(UINT indexCountPerInstance, UINT instanceCount, UINT startIndexLocation,
                                   INT baseVertexLocation, UINT startInstanceLocation)
{
    Submit(command::Draw{indexCountPerInstance, instanceCount, startIndexLocation, baseVertexLocation,
                         startInstanceLocation, true});
}

void Context::ClearRenderTargetView(ID3D11RenderTargetView* view, const FLOAT color[4])
{
    // A null colour clears to zero in all four channels, alpha included.
    std::array<FLOAT, 4> rgba = {};
    if (color)
        std::copy_n(color, 4, rgba.begin());
    Submit(command::ClearRenderTarget{As<RenderTargetView>(view), rgba});
}

void Context::ClearDepthStencilView(ID3D11DepthStencilView* view, UINT clearFlags, FLOAT depth, UINT8 stencil)
{
    Submit(command::ClearDepthStencil{As<DepthStencilView>(view), clearFlags, depth, stencil});
}

void Context::ClearState()
{
    Submit(command::ClearState{});
}

// Searches by object identity. The result points into m_mappings, so it is good only until an
// entry is added or removed. A null buffer finds nothing, because Map refuses to store one.
Context::Mapping* Context::FindMapping(const Buffer* buffer)
{
    const auto it = std::find_if(m_mappings.begin(), m_mappings.end(),
                                 [buffer](const Mapping& m) { return m.buffer.Get() == buffer; });
    return it == m_mappings.end() ? nullptr : &*it;
}

// Gives the caller memory to fill; the write becomes a command at Unmap. Only dynamic,
// CPU-writable buffers can be mapped, and only for discard or no-overwrite. A failure after the
// first test leaves *mapped zeroed.
HRESULT Context::Map(ID3D11Resource* resource, UINT subresource, D3D11_MAP mapType, UINT,
                     D3D11_MAPPED_SUBRESOURCE* mapped)
{
    if (!mapped)
        return E_INVALIDARG;
    *mapped = {};
    Buffer* buffer = As<Buffer>(resource);
    if (!buffer || subresource != 0 || buffer->desc.Usage != D3D11_USAGE_DYNAMIC ||
        !(buffer->desc.CPUAccessFlags & D3D11_CPU_ACCESS_WRITE))
        return E_INVALIDARG;
    if (mapType != D3D11_MAP_WRITE_DISCARD && mapType != D3D11_MAP_WRITE_NO_OVERWRITE)
        return E_INVALIDARG;
    if (const HRESULT hr = backend->Check("Map"); hr != S_OK)
        return hr;

    Mapping* mapping = FindMapping(buffer);
    // A second Map before Unmap is refused. A closed entry, which only a deferred context keeps,
    // is reused further down.
    if (mapping && mapping->open)
        return DXGI_ERROR_INVALID_CALL;
    SharedBytes block;
    if (mapType == D3D11_MAP_WRITE_DISCARD) {
        // A discard asks the storage for a block of the buffer's size instead of reusing the
        // mapped one, which an earlier WriteBuffer command may still refer to.
        block = m_storage->TakeBlock(buffer->desc.ByteWidth);
    } else if (!immediate) {
        // A deferred context sees no contents of the buffer until it has discarded them.
        if (!mapping)
            return E_INVALIDARG;
        // No-overwrite continues in the block of the last discard, so several maps of one buffer
        // fill the same memory.
        block = mapping->block;
    } else if (buffer->written) {
        block = buffer->written;
    } else {
        // Nothing was written so far, so the map starts from a copy of the creation data. The copy
        // keeps the caller's writes out of buffer->initial.
        block = buffer->initial ? std::make_shared<Bytes>(*buffer->initial)
                                : std::make_shared<Bytes>(buffer->desc.ByteWidth);
    }
    // Must happen before the block is moved into the mapping below. The next no-overwrite map on
    // the immediate context continues from it.
    if (immediate)
        buffer->written = block;
    if (!mapping)
        mapping = &m_mappings.emplace_back(Mapping{buffer, nullptr, false, false});
    mapping->block = std::move(block);
    mapping->discarded = mapType == D3D11_MAP_WRITE_DISCARD;
    mapping->open = true;
    mapped->pData = mapping->block->data();
    // A buffer counts as a single row, so both pitches are its full width.
    mapped->RowPitch = buffer->desc.ByteWidth;
    mapped->DepthPitch = buffer->desc.ByteWidth;
    return S_OK;
}

void Context::Unmap(ID3D11Resource* resource, UINT)
{
    Mapping* mapping = FindMapping(As<Buffer>(resource));
    if (!mapping || !mapping->open)
        return;
    // In a deferred context the closed entry stays in the table, where a later no-overwrite map
    // finds its block.
    mapping->open = false;
    // The immediate context's writes land at once, so each upload carries the whole block.
    Submit(command::WriteBuffer{mapping->buffer, mapping->block, mapping->discarded || immediate});
    // The immediate context can drop the entry, as buffer->written holds the block for the next
    // map. The mapping pointer is dangling after this.
    if (immediate)
        std::erase_if(m_mappings, [](const Mapping& m) { return !m.open; });
}

// Copies the caller's bytes into the command, so the source may be reused as soon as the call
// returns. Unsuitable input is dropped silently, since the method has no result to report it with.
void Context::UpdateSubresource(ID3D11Resource* resource, UINT subresource, const D3D11_BOX* box, const void* data,
                                UINT rowPitch, UINT)
{
    if (!data)
        return;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (Buffer* buffer = As<Buffer>(resource)) {
        if (buffer->desc.Usage != D3D11_USAGE_DEFAULT || subresource != 0)
            return;
        // For a buffer the box counts bytes in left and right, and data points at the first byte
        // of the box, not of the buffer. Left 16 and right 80 on a 64-byte buffer copy 48 bytes
        // from data to offset 16.
        const UINT begin = box ? box->left : 0;
        const UINT end = box ? std::min(box->right, buffer->desc.ByteWidth) : buffer->desc.ByteWidth;
        if (begin >= end)
            return;
        Submit(command::UpdateBuffer{buffer, begin, Bytes(bytes, bytes + (end - begin))});
        return;
    }
    Texture2D* texture = As<Texture2D>(resource);
    if (!texture || texture->desc.Usage != D3D11_USAGE_DEFAULT || subresource >= texture->desc.MipLevels)
        return;
    // Levels halve and stop at 1: level 4 of a 64 by 4 texture is 4 by 1. The level check above
    // also bounds these shifts.
    const UINT mipWidth = std::max(1u, texture->desc.Width >> subresource);
    const UINT mipHeight = std::max(1u, texture->desc.Height >> subresource);
    D3D11_BOX area = box ? *box : D3D11_BOX{0, 0, 0, mipWidth, mipHeight, 1};
    // The far edges are clipped to the level. The emptiness test that follows keeps the
    // subtractions further down from wrapping around.
    area.right = std::min(area.right, mipWidth);
    area.bottom = std::min(area.bottom, mipHeight);
    if (area.left >= area.right || area.top >= area.bottom)
        return;
    const DXGI_FORMAT format = texture->desc.Format;
    const UINT pitch = RowPitch(format, area.right - area.left);
    const UINT rows = RowCount(format, area.bottom - area.top);
    if (pitch == 0 || rowPitch < pitch)
        return;
    Bytes packed(static_cast<std::size_t>(pitch) * rows);
    // Rows are stored without the caller's padding. With a pitch of 32 and a rowPitch of 256, row
    // 2 is read at byte 512 and stored at byte 64.
    for (UINT row = 0; row < rows; ++row)
        std::memcpy(packed.data() + static_cast<std::size_t>(row) * pitch,
                    bytes + static_cast<std::size_t>(row) * rowPitch, pitch);
    Submit(command::UpdateTexture{texture, subresource, area, std::move(packed)});
}

void Context::ExecuteCommandList(ID3D11CommandList* commandList, BOOL restoreContextState)
{
    CommandList* list = As<CommandList>(commandList);
    if (!list)
        return;
    // Saved before Submit, which applies the Execute command to m_state. Afterwards the state is
    // put back or reset, so the bindings of the list do not carry over into later calls.
    const PipelineState before = m_state;
    Submit(command::Execute{list, restoreContextState != FALSE});
    m_state = restoreContextState ? before : PipelineState{};
}

void Context::OMGetRenderTargets(UINT count, ID3D11RenderTargetView** views, ID3D11DepthStencilView** depthStencilView)
{
    // Slot 0 receives a new reference that the caller has to release: the temporary pointer takes
    // it and Detach gives it away. Further slots become null, as a single target is tracked.
    for (UINT i = 0; views && i < count; ++i)
        views[i] = i == 0 ? ComPtr<RenderTargetView>(m_state.target).Detach() : nullptr;
    if (depthStencilView)
        *depthStencilView = ComPtr<DepthStencilView>(m_state.depth).Detach();
}

// A deferred context has submitted nothing to the backend's queue, so the call does nothing there.
void Context::Flush()
{
    if (immediate)
        backend->Flush();
}

HRESULT Context::FinishCommandList(BOOL restoreDeferredContextState, ID3D11CommandList** commandList)
{
    if (!commandList)
        return E_POINTER;
    *commandList = nullptr;
    if (immediate)
        return DXGI_ERROR_INVALID_CALL;
    // Every list of this system starts from the cleared state.
    if (restoreDeferredContextState)
        return E_NOTIMPL;
    if (const HRESULT hr = backend->Check("FinishCommandList"); hr != S_OK)
        return hr;
    auto* list = new CommandList(backend);
    // The recorded vector is moved out whole, then replaced by one from the storage that the list
    // now refers to as well.
    list->commands = std::move(m_recorded);
    list->storage = m_storage;
    m_recorded = m_storage->TakeCommands();
    // Forgetting the blocks forces the next list to discard a buffer before it may map it with
    // no-overwrite.
    m_mappings.clear();
    m_state = {};
    *commandList = list;
    return S_OK;
}

}  // namespace platform::d3d11
