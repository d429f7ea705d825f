#pragma once
// Every Direct3D 11 and DXGI creation call of the engine, with the settings it uses: feature
// level 9_1 only, a two-buffer windowed swap chain, a 24-bit depth buffer, immutable or dynamic
// buffers. Each returns a counted reference and throws DxException naming the module, the
// interface and the method when the call fails.

#include "Win/Thread/ComPtr.h"
#include "d3d11/d3d11.h"

namespace Ostrel {

// A device on the given adapter (none: the default one).
ComPtr<ID3D11Device> CreateD3dDevice(IDXGIAdapter1* adapter);

// A swap chain of two R8G8B8A8 buffers of the given size for the window, made through the
// device's adapter and factory; DXGI is told not to watch the window or handle Alt+Enter.
ComPtr<IDXGISwapChain> CreateSwapChain(IDXGIDevice1* device, HWND window, UINT width, UINT height);

// Presents at once, or with waiting: windowed, presents and then waits for the next vertical
// blank of the window's output; full screen, presents with a sync interval of 1.
void PresentFrame(IDXGISwapChain* swapChain, bool waitForVerticalBlank);

namespace D3d {

ComPtr<IDXGIDevice1> GetDxgiDevice(ID3D11Device* device);
// A view of buffer 0 of the swap chain, made on the swap chain's device.
ComPtr<ID3D11RenderTargetView> CreateRenderTargetView(IDXGISwapChain* swapChain);
ComPtr<ID3D11Texture2D> CreateDepthTexture(ID3D11Device* device, UINT width, UINT height);
ComPtr<ID3D11DepthStencilView> CreateDepthStencilView(ID3D11Device* device, ID3D11Texture2D* depthTexture);
ComPtr<ID3D11VertexShader> CreateVertexShader(ID3D11Device* device, const void* bytecode, SIZE_T length);
ComPtr<ID3D11PixelShader> CreatePixelShader(ID3D11Device* device, const void* bytecode, SIZE_T length);
ComPtr<ID3D11Buffer> CreateVertexBuffer(ID3D11Device* device, const void* data, UINT size);
ComPtr<ID3D11Buffer> CreateIndexBuffer(ID3D11Device* device, const void* data, UINT size);
// Contents undefined until mapped and written when no data is given.
ComPtr<ID3D11Buffer> CreateDynamicVertexBuffer(ID3D11Device* device, const void* data, UINT size);
ComPtr<ID3D11Buffer> CreateDynamicIndexBuffer(ID3D11Device* device, const void* data, UINT size);

}  // namespace D3d

namespace Dxgi {

ComPtr<IDXGIOutput> GetContainingOutput(IDXGISwapChain* swapChain);
ComPtr<ID3D11Texture2D> GetBackBuffer(IDXGISwapChain* swapChain);

}  // namespace Dxgi

}  // namespace Ostrel
