#pragma once
// The swap chain the engine makes, reached as the engine reaches it: from the device through its
// DXGI parents to the factory; two RGBA8 buffers, windowed, `width` x `height` (0 takes the
// window's client size).

#include "d3d11/comptr.h"
#include "d3d11/d3d11.h"

inline HRESULT CreateEngineSwapChain(ID3D11Device* device, HWND window, UINT width, UINT height,
                                     platform::ComPtr<IDXGISwapChain>& chain)
{
    platform::ComPtr<IDXGIDevice1> dxgiDevice;
    platform::ComPtr<IDXGIAdapter1> adapter;
    platform::ComPtr<IDXGIFactory1> factory;
    HRESULT result =
        device->QueryInterface(IID_IDXGIDevice1, reinterpret_cast<void**>(dxgiDevice.ReleaseAndGetAddressOf()));
    if (SUCCEEDED(result))
        result = dxgiDevice->GetParent(IID_IDXGIAdapter1, reinterpret_cast<void**>(adapter.ReleaseAndGetAddressOf()));
    if (SUCCEEDED(result))
        result = adapter->GetParent(IID_IDXGIFactory1, reinterpret_cast<void**>(factory.ReleaseAndGetAddressOf()));
    if (FAILED(result))
        return result;
    DXGI_SWAP_CHAIN_DESC desc = {};
    desc.BufferDesc = {width, height, {0, 0}, DXGI_FORMAT_R8G8B8A8_UNORM};
    desc.SampleDesc.Count = 1;
    desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    desc.BufferCount = 2;
    desc.OutputWindow = window;
    desc.Windowed = TRUE;
    return factory->CreateSwapChain(dxgiDevice.Get(), &desc, chain.ReleaseAndGetAddressOf());
}
