#pragma once
// What differs between the two implementations of the stand-in: the OpenGL one that renders
// and the recording one that logs. Objects, contexts and command lists are shared; a backend
// makes its own data for objects, runs the immediate context's commands and drives windows.

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "d3d11/objects.h"

namespace platform::d3d11 {

class Context;
class SwapChain;

class Backend : public std::enable_shared_from_this<Backend> {
public:
    virtual ~Backend() = default;

    unsigned NextId() { return m_nextId.fetch_add(1) + 1; }

    // Called before every call that can fail, with the call's name and, for the swap chain's
    // calls, its arguments ("Present(1, 0)"); any result but S_OK is returned by the call instead.
    virtual HRESULT Check(std::string_view call);

    // An object has its description; a failure result discards it.
    virtual HRESULT Created(Child& object) = 0;
    // The object is going; what the backend made of it must go too.
    virtual void Destroyed(Child& object) = 0;

    // A command recorded into a deferred context.
    virtual void Recorded(const Context& context, const Command& command);
    // A command of the immediate context, to be carried out.
    virtual void Immediate(const Command& command) = 0;
    virtual void Flush() = 0;

    // Swap-chain work for the window of a swap chain.
    virtual HRESULT AttachWindow(SwapChain& swapChain) = 0;
    // The swap chain is going; its window may go right after.
    virtual void DetachWindow(SwapChain&) {}
    virtual HRESULT ClientSize(const SwapChain& swapChain, UINT& width, UINT& height) = 0;
    virtual HRESULT Present(SwapChain& swapChain, UINT syncInterval, UINT flags) = 0;
    virtual HRESULT SetFullscreen(SwapChain& swapChain, bool fullscreen) = 0;
    virtual HRESULT ResizeTarget(SwapChain& swapChain, const DXGI_MODE_DESC& mode) = 0;
    virtual HRESULT ClosestMode(HWND window, const DXGI_MODE_DESC& wanted, DXGI_MODE_DESC& found) = 0;
    virtual HRESULT WaitForVBlank(HWND window) = 0;

private:
    std::atomic<unsigned> m_nextId{0};
};

// The OpenGL backend for a new device; null when no OpenGL 3.3 context can be made.
std::shared_ptr<Backend> MakeOpenGlBackend();

// The backend the next D3D11CreateDevice uses: the one installed for tests, else OpenGL.
std::shared_ptr<Backend> InstalledBackend();
void InstallBackend(std::shared_ptr<Backend> backend);

}  // namespace platform::d3d11
