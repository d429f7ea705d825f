/*
 * Declares a single class that stands both as an ID3D11Device and as an IDXGIDevice1, so the
 * drawing side and the DXGI side of a program deal with one object. The Create calls hand their
 * result back through the last parameter and report success in the HRESULT. The backend and the
 * immediate context are members, so the device keeps its hold on both for its whole life. That
 * life is governed by a reference count, not by scope.
 */
#pragma once
// The device: creation of every object, the immediate context, and the DXGI face through which
// the adapter and factory are reached.

#include <atomic>
#include <memory>

#include "d3d11/backend.h"
#include "d3d11/context.h"

namespace platform::d3d11 {

// Both bases bring their own IUnknown, so converting a Device pointer straight to IUnknown is
// ambiguous: go through one of the two interfaces first. The one set of overrides below serves
// both faces, which therefore share one count.
class Device final : public ID3D11Device, public IDXGIDevice1 {
public:
    explicit Device(std::shared_ptr<Backend> backend);

    // Declared ahead of m_immediate, so it is set before the context member is initialized and let
    // go after it. The const fixes which backend is used; the Backend itself can still be changed
    // through the pointer.
    const std::shared_ptr<Backend> backend;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData,
                         ID3D11Buffer** buffer) override;
    HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData,
                            ID3D11Texture2D** texture) override;
    HRESULT CreateShaderResourceView(ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                     ID3D11ShaderResourceView** view) override;
    HRESULT CreateRenderTargetView(ID3D11Resource* resource, const D3D11_RENDER_TARGET_VIEW_DESC* desc,
                                   ID3D11RenderTargetView** view) override;
    HRESULT CreateDepthStencilView(ID3D11Resource* resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                                   ID3D11DepthStencilView** view) override;
    HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count, const void* shaderBytecode,
                              SIZE_T bytecodeLength, ID3D11InputLayout** layout) override;
    HRESULT CreateVertexShader(const void* bytecode, SIZE_T length, ID3D11ClassLinkage* linkage,
                               ID3D11VertexShader** shader) override;
    HRESULT CreatePixelShader(const void* bytecode, SIZE_T length, ID3D11ClassLinkage* linkage,
                              ID3D11PixelShader** shader) override;
    HRESULT CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** state) override;
    HRESULT CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* desc, ID3D11DepthStencilState** state) override;
    HRESULT CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** state) override;
    HRESULT CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** state) override;
    HRESULT CreateDeferredContext(UINT flags, ID3D11DeviceContext** context) override;
    void GetImmediateContext(ID3D11DeviceContext** context) override;

    // IDXGIObject: the adapter.
    HRESULT GetParent(REFIID iid, void** parent) override;

    // A texture made for the stand-in itself (a swap chain's back buffer): no failure is
    // injected and nothing is checked beyond what the backend checks.
    HRESULT MakeTexture(const D3D11_TEXTURE2D_DESC& desc, ComPtr<Texture2D>& texture);

private:
    // Private, so a Device can't be a local variable or be deleted by outside code.
    ~Device();

    // Starts at one: whoever constructs the device already owns a reference and needs no AddRef to
    // claim it. Atomic, so that changes made on several threads at once aren't lost.
    std::atomic<ULONG> m_references{1};
    ComPtr<Context> m_immediate;
};

}  // namespace platform::d3d11
