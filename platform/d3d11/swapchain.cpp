/*
 * Implements a window's swap chain over a backend, with one texture serving as the back buffer
 * however many buffers are asked for. Create attaches the window and then makes that texture;
 * ResizeBuffers replaces it through the same MakeBackBuffer. Calls such as Present first pass the
 * backend's Check, and any result other than S_OK ends them there. GetContainingOutput gives out a
 * separate object that shares ownership of the backend.
 */
#include "d3d11/swapchain.h"

#include <string>

namespace platform::d3d11 {

namespace {

// Builds the text for Check: Call("Present", {1, 0}) gives "Present(1, 0)". The recorder matches
// queued failures by the name before the parenthesis.
std::string Call(const char* name, std::initializer_list<unsigned> arguments)
{
    std::string text = std::string(name) + "(";
    for (const unsigned* a = arguments.begin(); a != arguments.end(); ++a)
        text += (a == arguments.begin() ? "" : ", ") + std::to_string(*a);
    return text + ")";
}

// Holds the backend and the window handle but not the swap chain, so it can outlive the chain.
class Output final : public Object<IDXGIOutput> {
public:
    Output(std::shared_ptr<Backend> owner, HWND window) : m_backend(std::move(owner)), m_window(window) {}

    HRESULT GetParent(REFIID, void** parent) override
    {
        if (parent)
            *parent = nullptr;
        return E_NOINTERFACE;
    }

    HRESULT FindClosestMatchingMode(const DXGI_MODE_DESC* modeToMatch, DXGI_MODE_DESC* closestMatch, IUnknown*) override
    {
        if (const HRESULT hr = m_backend->Check("FindClosestMatchingMode"); hr != S_OK)
            return hr;
        if (!modeToMatch || !closestMatch)
            return DXGI_ERROR_INVALID_CALL;
        return m_backend->ClosestMode(m_window, *modeToMatch, *closestMatch);
    }

    HRESULT WaitForVBlank() override
    {
        if (const HRESULT hr = m_backend->Check("WaitForVBlank"); hr != S_OK)
            return hr;
        return m_backend->WaitForVBlank(m_window);
    }

protected:
    void* Find(REFIID iid) override
    {
        if (iid == IID_IDXGIOutput || iid == IID_IDXGIObject)
            return static_cast<IDXGIOutput*>(this);
        return Object::Find(iid);
    }

private:
    std::shared_ptr<Backend> m_backend;
    HWND m_window;
};

}  // namespace

// Accepts windowed chains with 1 to 16 single-sampled R8G8B8A8 buffers. Adopt takes over the new
// object's first reference, so an early return destroys the chain, and Detach passes that
// reference to the caller. The window is attached first because a zero width or height makes
// MakeBackBuffer ask the backend for its client size.
HRESULT SwapChain::Create(ComPtr<Device> device, const DXGI_SWAP_CHAIN_DESC& desc, IDXGISwapChain** swapChain)
{
    if (!desc.OutputWindow || !desc.Windowed || desc.BufferCount == 0 || desc.BufferCount > 16 ||
        desc.BufferDesc.Format != DXGI_FORMAT_R8G8B8A8_UNORM || desc.SampleDesc.Count != 1)
        return DXGI_ERROR_INVALID_CALL;
    auto chain = ComPtr<SwapChain>::Adopt(new SwapChain(std::move(device)));
    chain->desc = desc;
    Backend& backend = *chain->device->backend;
    if (const HRESULT hr = backend.AttachWindow(*chain.Get()); FAILED(hr))
        return hr;
    if (const HRESULT hr = chain->MakeBackBuffer(desc.BufferDesc.Width, desc.BufferDesc.Height); FAILED(hr))
        return hr;
    *swapChain = chain.Detach();
    return S_OK;
}

SwapChain::~SwapChain()
{
    // native stays null if the backend kept nothing for the window, and then there is nothing to
    // detach.
    if (native)
        device->backend->DetachWindow(*this);
}

// Each zero dimension is taken from the client area on its own: 0x600 in a 1280x720 window gives
// 1280x600. backBuffer and desc change only once the new texture exists, so a failure leaves the
// old pair in step.
HRESULT SwapChain::MakeBackBuffer(UINT width, UINT height)
{
    if (width == 0 || height == 0) {
        UINT clientWidth = 0, clientHeight = 0;
        if (const HRESULT hr = device->backend->ClientSize(*this, clientWidth, clientHeight); FAILED(hr))
            return hr;
        // A window without a client area still gets a buffer.
        if (width == 0)
            width = std::max(1u, clientWidth);
        if (height == 0)
            height = std::max(1u, clientHeight);
    }
    D3D11_TEXTURE2D_DESC texture = {};
    texture.Width = width;
    texture.Height = height;
    texture.MipLevels = 1;
    texture.ArraySize = 1;
    texture.Format = desc.BufferDesc.Format;
    texture.SampleDesc = {1, 0};
    texture.Usage = D3D11_USAGE_DEFAULT;
    texture.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
    ComPtr<Texture2D> made;
    if (const HRESULT hr = device->MakeTexture(texture, made); FAILED(hr))
        return hr;
    backBuffer = made;
    desc.BufferDesc.Width = width;
    desc.BufferDesc.Height = height;
    return S_OK;
}

void* SwapChain::Find(REFIID iid)
{
    if (iid == IID_IDXGISwapChain || iid == IID_IDXGIDeviceSubObject || iid == IID_IDXGIObject)
        return static_cast<IDXGISwapChain*>(this);
    return Object::Find(iid);
}

HRESULT SwapChain::GetParent(REFIID, void** parent)
{
    if (parent)
        *parent = nullptr;
    return E_NOINTERFACE;
}

HRESULT SwapChain::GetDevice(REFIID iid, void** object)
{
    if (const HRESULT hr = device->backend->Check("GetDevice"); hr != S_OK)
        return hr;
    return device->QueryInterface(iid, object);
}

HRESULT SwapChain::Present(UINT syncInterval, UINT flags)
{
    // Compares with S_OK instead of using FAILED, so a queued success status such as
    // DXGI_STATUS_OCCLUDED also reaches the caller, without a present.
    if (const HRESULT hr = device->backend->Check(Call("Present", {syncInterval, flags})); hr != S_OK)
        return hr;
    if (syncInterval > 4)
        return DXGI_ERROR_INVALID_CALL;
    return device->backend->Present(*this, syncInterval, flags);
}

HRESULT SwapChain::GetBuffer(UINT buffer, REFIID iid, void** surface)
{
    if (!surface)
        return E_POINTER;
    *surface = nullptr;
    if (const HRESULT hr = device->backend->Check(Call("GetBuffer", {buffer})); hr != S_OK)
        return hr;
    // With a discarding swap chain only the current back buffer can be reached.
    if (buffer != 0)
        return DXGI_ERROR_INVALID_CALL;
    return backBuffer->QueryInterface(iid, surface);
}

HRESULT SwapChain::SetFullscreenState(BOOL full, IDXGIOutput*)
{
    if (const HRESULT hr = device->backend->Check(Call("SetFullscreenState", {full ? 1u : 0u})); hr != S_OK)
        return hr;
    const bool wanted = full != FALSE;
    // Asking for the current mode succeeds without reaching the backend. The flag changes only
    // after the backend has switched, so a failed switch leaves it as it was.
    if (wanted == fullscreen)
        return S_OK;
    if (const HRESULT hr = device->backend->SetFullscreen(*this, wanted); FAILED(hr))
        return hr;
    fullscreen = wanted;
    return S_OK;
}

HRESULT SwapChain::GetDesc(DXGI_SWAP_CHAIN_DESC* out)
{
    if (const HRESULT hr = device->backend->Check("GetDesc"); hr != S_OK)
        return hr;
    if (!out)
        return E_POINTER;
    *out = desc;
    // desc keeps the Windowed value given at creation; the current mode lives in fullscreen.
    out->Windowed = fullscreen ? FALSE : TRUE;
    return S_OK;
}

// A bufferCount of 0 keeps the count, and the format needs no storing because the one accepted is
// already in desc. A zero width or height takes the client size instead of keeping the old one.
// Count and flags are written last, so a failure leaves them alone.
HRESULT SwapChain::ResizeBuffers(UINT bufferCount, UINT width, UINT height, DXGI_FORMAT newFormat, UINT swapChainFlags)
{
    if (const HRESULT hr = device->backend->Check(Call("ResizeBuffers", {bufferCount, width, height, swapChainFlags}));
        hr != S_OK)
        return hr;
    // Views of the old buffers must be gone first.
    if (backBuffer->References() > 1)
        return DXGI_ERROR_INVALID_CALL;
    if (bufferCount > 16 || (newFormat != DXGI_FORMAT_UNKNOWN && newFormat != DXGI_FORMAT_R8G8B8A8_UNORM))
        return DXGI_ERROR_INVALID_CALL;
    if (const HRESULT hr = MakeBackBuffer(width, height); FAILED(hr))
        return hr;
    if (bufferCount != 0)
        desc.BufferCount = bufferCount;
    desc.Flags = swapChainFlags;
    return S_OK;
}

HRESULT SwapChain::ResizeTarget(const DXGI_MODE_DESC* mode)
{
    // Tested ahead of Check because the logged text reads the mode's size.
    if (!mode)
        return DXGI_ERROR_INVALID_CALL;
    if (const HRESULT hr = device->backend->Check(Call("ResizeTarget", {mode->Width, mode->Height})); hr != S_OK)
        return hr;
    return device->backend->ResizeTarget(*this, *mode);
}

HRESULT SwapChain::GetContainingOutput(IDXGIOutput** output)
{
    if (!output)
        return E_POINTER;
    *output = nullptr;
    if (const HRESULT hr = device->backend->Check("GetContainingOutput"); hr != S_OK)
        return hr;
    *output = new Output(device->backend, desc.OutputWindow);
    return S_OK;
}

}  // namespace platform::d3d11
