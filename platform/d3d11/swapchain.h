/*
 * Declares a swap chain that is made through Create, since its constructor is private. It keeps
 * its device alive, and desc, backBuffer and fullscreen are the state its methods share and keep
 * in step.
 */
#pragma once
// A window's swap chain and the output that shows the window.

#include <memory>

#include "d3d11/device.h"

namespace platform::d3d11 {

class SwapChain final : public Object<IDXGISwapChain> {
public:
    // swapChain is written only on success.
    static HRESULT Create(ComPtr<Device> device, const DXGI_SWAP_CHAIN_DESC& desc, IDXGISwapChain** swapChain);
    ~SwapChain() override;

    const ComPtr<Device> device;
    // Once created, the width and height are those of the back buffer, even where the caller
    // passed zero.
    DXGI_SWAP_CHAIN_DESC desc = {};
    ComPtr<Texture2D> backBuffer;
    // Starts false because Create accepts windowed chains only; changes once the backend has
    // switched.
    bool fullscreen = false;
    // What the backend keeps for the window (its SDL window, for one).
    std::unique_ptr<Native> native;

    HRESULT GetParent(REFIID iid, void** parent) override;
    HRESULT GetDevice(REFIID iid, void** object) override;
    HRESULT Present(UINT syncInterval, UINT flags) override;
    HRESULT GetBuffer(UINT buffer, REFIID iid, void** surface) override;
    HRESULT SetFullscreenState(BOOL fullscreen, IDXGIOutput* target) override;
    HRESULT GetDesc(DXGI_SWAP_CHAIN_DESC* desc) override;
    HRESULT ResizeBuffers(UINT bufferCount, UINT width, UINT height, DXGI_FORMAT newFormat,
                          UINT swapChainFlags) override;
    HRESULT ResizeTarget(const DXGI_MODE_DESC* newTargetParameters) override;
    HRESULT GetContainingOutput(IDXGIOutput** output) override;

private:
    explicit SwapChain(ComPtr<Device> owner) : device(std::move(owner)) {}
    HRESULT MakeBackBuffer(UINT width, UINT height);

protected:
    void* Find(REFIID iid) override;
};

}  // namespace platform::d3d11
