/*
 * Declares one context class that serves both the immediate and the deferred role. The
 * command-producing overrides funnel into Submit, which keeps m_state current; m_mappings links
 * Map to Unmap, and m_recorded fills up between two calls of FinishCommandList. No lock guards
 * these members here, so a context has to be used by one thread at a time.
 */
#pragma once
// Immediate and deferred device contexts. Every call becomes a command: a deferred context
// keeps its commands for FinishCommandList, the immediate context hands them to the backend.

#include <vector>

#include "d3d11/list_storage.h"
#include "d3d11/objects.h"

namespace platform::d3d11 {

class Context final : public ChildObject<ID3D11DeviceContext, Kind::Context> {
public:
    Context(std::shared_ptr<Backend> backend, bool immediate);

    // Fixed at construction, because it decides what m_mappings holds and whether m_recorded is
    // used at all.
    const bool immediate;

    void VSSetConstantBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers) override;
    void PSSetShaderResources(UINT startSlot, UINT count, ID3D11ShaderResourceView* const* views) override;
    void PSSetShader(ID3D11PixelShader* shader, ID3D11ClassInstance* const* instances, UINT count) override;
    void PSSetSamplers(UINT startSlot, UINT count, ID3D11SamplerState* const* samplers) override;
    void VSSetShader(ID3D11VertexShader* shader, ID3D11ClassInstance* const* instances, UINT count) override;
    void DrawIndexed(UINT indexCount, UINT startIndexLocation, INT baseVertexLocation) override;
    HRESULT Map(ID3D11Resource* resource, UINT subresource, D3D11_MAP mapType, UINT mapFlags,
                D3D11_MAPPED_SUBRESOURCE* mapped) override;
    void Unmap(ID3D11Resource* resource, UINT subresource) override;
    void PSSetConstantBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers) override;
    void IASetInputLayout(ID3D11InputLayout* layout) override;
    void IASetVertexBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers, const UINT* strides,
                            const UINT* offsets) override;
    void IASetIndexBuffer(ID3D11Buffer* buffer, DXGI_FORMAT format, UINT offset) override;
    void DrawIndexedInstanced(UINT indexCountPerInstance, UINT instanceCount, UINT startIndexLocation,
                              INT baseVertexLocation, UINT startInstanceLocation) override;
    void IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY topology) override;
    void OMSetRenderTargets(UINT count, ID3D11RenderTargetView* const* views,
                            ID3D11DepthStencilView* depthStencilView) override;
    void OMSetBlendState(ID3D11BlendState* state, const FLOAT blendFactor[4], UINT sampleMask) override;
    void OMSetDepthStencilState(ID3D11DepthStencilState* state, UINT stencilRef) override;
    void RSSetState(ID3D11RasterizerState* state) override;
    void RSSetViewports(UINT count, const D3D11_VIEWPORT* viewports) override;
    void UpdateSubresource(ID3D11Resource* resource, UINT subresource, const D3D11_BOX* box, const void* data,
                           UINT rowPitch, UINT depthPitch) override;
    void ClearRenderTargetView(ID3D11RenderTargetView* view, const FLOAT color[4]) override;
    void ClearDepthStencilView(ID3D11DepthStencilView* view, UINT clearFlags, FLOAT depth, UINT8 stencil) override;
    void ExecuteCommandList(ID3D11CommandList* commandList, BOOL restoreContextState) override;
    void OMGetRenderTargets(UINT count, ID3D11RenderTargetView** views,
                            ID3D11DepthStencilView** depthStencilView) override;
    void ClearState() override;
    void Flush() override;
    HRESULT FinishCommandList(BOOL restoreDeferredContextState, ID3D11CommandList** commandList) override;

private:
    // The mapping of one buffer in this context. The ComPtr keeps the buffer alive while the entry
    // exists, even if the caller releases it before Unmap.
    struct Mapping {
        ComPtr<Buffer> buffer;
        // On the immediate context this is the same block as the buffer's written field, so the
        // caller's writes show up in both.
        SharedBytes block;
        // Tells whether the latest map was a discard; each Map sets it anew, as entries are
        // reused.
        bool discarded;
        // True between Map and Unmap. Unmap ignores an entry that is not open.
        bool open;
    };

    // Takes the command by value so that a deferred context can move it into m_recorded.
    void Submit(Command command);
    Mapping* FindMapping(const Buffer* buffer);

    // The bindings after the latest submitted call, counting those that are merely recorded.
    PipelineState m_state;
    // Held through a shared pointer because finished command lists are given the same storage.
    const std::shared_ptr<ListStorage> m_storage = std::make_shared<ListStorage>();
    // Stays empty on the immediate context.
    std::vector<Command> m_recorded;
    // Deferred: the block of each buffer mapped since the list began. Immediate: open maps.
    std::vector<Mapping> m_mappings;
};

}  // namespace platform::d3d11
