/*
 * Thin wrappers over Direct3D 11 and DXGI that turn a failed call into an exception and return the
 * new object in an owning pointer. A device is created first; its DXGI interface leads to the
 * factory that makes the swap chain, whose back buffer then gets a render target view. Depth
 * textures, shaders and buffers need only the device. Nothing is kept between calls, so the caller
 * owns all the results and their lifetimes.
 */
#include "Gx/Device/D3d.h"

#include "Gx/Device/DxException.h"

namespace Ostrel {

namespace {

// Throws only for failure codes. Success codes other than S_OK, such as the occluded status
// Present() can return, pass unnoticed.
void Check(HRESULT hr, const char* message)
{
    if (FAILED(hr))
        ThrowDx(message, hr);
}

// Adapts a typed pointer to the void** that COM lookups take. The compiler cannot check the match,
// so the IID passed beside it must be that of T.
template <class T>
void** Out(ComPtr<T>& pointer)
{
    return reinterpret_cast<void**>(pointer.Put());
}

// Shared by the four buffer makers below. Only dynamic buffers get CPU write access, which
// Direct3D refuses for immutable ones.
ComPtr<ID3D11Buffer> CreateBuffer(ID3D11Device* device, const void* data, UINT size, D3D11_USAGE usage, UINT bind)
{
    const D3D11_BUFFER_DESC desc = {size, usage, bind, usage == D3D11_USAGE_DYNAMIC ? D3D11_CPU_ACCESS_WRITE : 0u,
                                    0,    0};
    const D3D11_SUBRESOURCE_DATA initial = {data, 0, 0};
    ComPtr<ID3D11Buffer> buffer;
    Check(device->CreateBuffer(&desc, data ? &initial : nullptr, buffer.Put()),
          "D3d : ID3D11Device::CreateBuffer() failed");
    return buffer;
}

}  // namespace

ComPtr<ID3D11Device> CreateD3dDevice(IDXGIAdapter1* adapter)
{
    // The only level offered, so creation either yields a 9_1 device or fails; shaders and
    // resources must stay within the limits of that level.
    const D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_9_1;
    ComPtr<ID3D11Device> device;
    Check(D3D11CreateDevice(adapter, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &level, 1, D3D11_SDK_VERSION, device.Put(),
                            nullptr, nullptr),
          "D3d : D3D11CreateDevice() failed");
    return device;
}

// Goes from device to adapter to factory, because the swap chain has to come from the factory that
// the device's own adapter belongs to.
ComPtr<IDXGISwapChain> CreateSwapChain(IDXGIDevice1* device, HWND window, UINT width, UINT height)
{
    ComPtr<IDXGIAdapter1> adapter;
    Check(device->GetParent(IID_IDXGIAdapter1, Out(adapter)),
          "Dxgi : GetParent() failed, IDXGIAdapter1 from IDXGIDevice1");
    ComPtr<IDXGIFactory1> factory;
    Check(adapter->GetParent(IID_IDXGIFactory1, Out(factory)),
          "Dxgi : GetParent() failed, IDXGIFactory1 from IDXGIAdapter1");
    DXGI_SWAP_CHAIN_DESC desc = {};
    desc.BufferDesc = {width,
                       height,
                       {0, 0},
                       DXGI_FORMAT_R8G8B8A8_UNORM,
                       DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED,
                       DXGI_MODE_SCALING_UNSPECIFIED};
    // One sample, no multisampling; CreateDepthTexture() uses the same count, as both must agree
    // to be bound together.
    desc.SampleDesc = {1, 0};
    desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    desc.BufferCount = 2;
    desc.OutputWindow = window;
    desc.Windowed = TRUE;
    // With this effect the back buffer's contents are undefined after a present, so each frame has
    // to be drawn in full.
    desc.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
    desc.Flags = 0;
    ComPtr<IDXGISwapChain> swapChain;
    Check(factory->CreateSwapChain(device, &desc, swapChain.Put()), "Dxgi : CreateSwapChain() failed!");
    // Stops DXGI from watching the window's messages and from switching to full screen on
    // Alt+Enter. It has to be called on the factory that made the swap chain, once the window is
    // known to it.
    Check(factory->MakeWindowAssociation(window, DXGI_MWA_NO_WINDOW_CHANGES | DXGI_MWA_NO_ALT_ENTER),
          "Dxgi : MakeWindowAssociation() failed!");
    return swapChain;
}

// Presents in one of three ways: at once without waiting, with a sync interval of 1 in full
// screen, or, in a window, at once followed by a blocking wait for the vertical blank of the
// output showing it.
void PresentFrame(IDXGISwapChain* swapChain, bool waitForVerticalBlank)
{
    if (!waitForVerticalBlank) {
        Check(swapChain->Present(0, 0), "Dxgi : IDXGISwapChain::Present() failed!");
        return;
    }
    DXGI_SWAP_CHAIN_DESC desc;
    Check(swapChain->GetDesc(&desc), "Dxgi : IDXGISwapChain::GetDesc() failed!");
    if (!desc.Windowed) {
        Check(swapChain->Present(1, 0), "Dxgi : IDXGISwapChain::Present() failed!");
        return;
    }
    // Looked up before presenting, so a failure here throws with the frame not yet shown.
    ComPtr<IDXGIOutput> output;
    Check(swapChain->GetContainingOutput(output.Put()), "Dxgi : IDXGISwapChain::GetContainingOutput() failed!");
    Check(swapChain->Present(0, 0), "Dxgi : IDXGISwapChain::Present() failed!");
    Check(output->WaitForVBlank(), "Dxgi : IDXGIOutput::WaitForVBlank() failed!");
}

namespace D3d {

// Gives the interface that CreateSwapChain() starts from; it is another view of the same device,
// not a new one.
ComPtr<IDXGIDevice1> GetDxgiDevice(ID3D11Device* device)
{
    ComPtr<IDXGIDevice1> dxgiDevice;
    Check(device->QueryInterface(IID_IDXGIDevice1, Out(dxgiDevice)),
          "D3d : QueryInterface() failed, ID3D11Device to IDXGIDevice1");
    return dxgiDevice;
}

// Takes the device from the swap chain itself, so view and back buffer cannot belong to different
// devices. The null description makes the view take the buffer's own format.
ComPtr<ID3D11RenderTargetView> CreateRenderTargetView(IDXGISwapChain* swapChain)
{
    ComPtr<ID3D11Device> device;
    Check(swapChain->GetDevice(IID_ID3D11Device, Out(device)), "D3d : IDXGISwapChain::GetDevice() failed");
    const ComPtr<ID3D11Texture2D> buffer = Dxgi::GetBackBuffer(swapChain);
    ComPtr<ID3D11RenderTargetView> view;
    Check(device->CreateRenderTargetView(buffer.Get(), nullptr, view.Put()),
          "D3d : ID3D11Device::CreateRenderTargetView() failed");
    return view;
}

// A single mip level and array slice, usable only as a depth target; shaders cannot sample it.
ComPtr<ID3D11Texture2D> CreateDepthTexture(ID3D11Device* device, UINT width, UINT height)
{
    const D3D11_TEXTURE2D_DESC desc = {
        width, height, 1, 1, DXGI_FORMAT_D24_UNORM_S8_UINT, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_DEPTH_STENCIL,
        0,     0};
    ComPtr<ID3D11Texture2D> texture;
    Check(device->CreateTexture2D(&desc, nullptr, texture.Put()), "D3d : CreateTexture2D() failed");
    return texture;
}

// The format repeats that of CreateDepthTexture(); change both together, or creating the view
// fails.
ComPtr<ID3D11DepthStencilView> CreateDepthStencilView(ID3D11Device* device, ID3D11Texture2D* depthTexture)
{
    D3D11_DEPTH_STENCIL_VIEW_DESC desc = {};
    desc.Format = DXGI_FORMAT_D24_UNORM_S8_UINT;
    desc.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
    desc.Flags = 0;
    desc.Texture2D.MipSlice = 0;
    ComPtr<ID3D11DepthStencilView> view;
    Check(device->CreateDepthStencilView(depthTexture, &desc, view.Put()), "D3d : CreateDepthStencilView() failed");
    return view;
}

ComPtr<ID3D11VertexShader> CreateVertexShader(ID3D11Device* device, const void* bytecode, SIZE_T length)
{
    ComPtr<ID3D11VertexShader> shader;
    Check(device->CreateVertexShader(bytecode, length, nullptr, shader.Put()), "D3d : CreateVertexShader() failed");
    return shader;
}

ComPtr<ID3D11PixelShader> CreatePixelShader(ID3D11Device* device, const void* bytecode, SIZE_T length)
{
    ComPtr<ID3D11PixelShader> shader;
    Check(device->CreatePixelShader(bytecode, length, nullptr, shader.Put()), "D3d : CreatePixelShader() failed");
    return shader;
}

// Immutable, so the contents are fixed at creation and the data must not be null: Direct3D rejects
// an immutable buffer without initial data.
ComPtr<ID3D11Buffer> CreateVertexBuffer(ID3D11Device* device, const void* data, UINT size)
{
    return CreateBuffer(device, data, size, D3D11_USAGE_IMMUTABLE, D3D11_BIND_VERTEX_BUFFER);
}

ComPtr<ID3D11Buffer> CreateIndexBuffer(ID3D11Device* device, const void* data, UINT size)
{
    return CreateBuffer(device, data, size, D3D11_USAGE_IMMUTABLE, D3D11_BIND_INDEX_BUFFER);
}

// The data may be null here, leaving the contents undefined until the buffer is mapped and
// written.
ComPtr<ID3D11Buffer> CreateDynamicVertexBuffer(ID3D11Device* device, const void* data, UINT size)
{
    return CreateBuffer(device, data, size, D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER);
}

ComPtr<ID3D11Buffer> CreateDynamicIndexBuffer(ID3D11Device* device, const void* data, UINT size)
{
    return CreateBuffer(device, data, size, D3D11_USAGE_DYNAMIC, D3D11_BIND_INDEX_BUFFER);
}

}  // namespace D3d

namespace Dxgi {

ComPtr<IDXGIOutput> GetContainingOutput(IDXGISwapChain* swapChain)
{
    ComPtr<IDXGIOutput> output;
    Check(swapChain->GetContainingOutput(output.Put()), "Dxgi : GetContainingOutput() failed!");
    return output;
}

// Under the discard effect buffer 0 is always the current back buffer, so a view made from it
// stays usable across presents. References to it must be released before the swap chain is
// resized.
ComPtr<ID3D11Texture2D> GetBackBuffer(IDXGISwapChain* swapChain)
{
    ComPtr<ID3D11Texture2D> buffer;
    Check(swapChain->GetBuffer(0, IID_ID3D11Texture2D, Out(buffer)), "Dxgi : IDXGISwapChain::GetBuffer() failed");
    return buffer;
}

}  // namespace Dxgi

}  // namespace Ostrel
