#pragma once
// What the OpenGL backend needs from outside and offers to tests.

#include <cstdint>
#include <memory>
#include <vector>

#include "d3d11/d3d11.h"

struct SDL_Window;

namespace platform::d3d11 {

// How the OpenGL backend finds the SDL window behind a swap chain's window handle; the window
// manager's own by default. The window must have been created with SDL_WINDOW_OPENGL, which
// the window manager does once a device exists.
using WindowResolver = SDL_Window* (*)(HWND window);
void SetWindowResolver(WindowResolver resolver);

// Reads an R8G8B8A8 texture's first level back into pixels, rows top first as Direct3D lays
// them out. Only on the thread that holds the device's OpenGL context (the one that created
// the device); DXGI_ERROR_INVALID_CALL elsewhere and E_NOTIMPL on the recording backend.
HRESULT ReadBack(ID3D11Texture2D* texture, std::vector<std::uint8_t>& pixels);

// Told of every frame a swap chain of the OpenGL backend shows, on the thread that holds the
// context, right after the swap.
class PresentObserver {
public:
    virtual ~PresentObserver() = default;
    // Whether the coming frame's pixels are wanted: reading them back waits for the GPU.
    virtual bool WantsPixels() = 0;
    // rgba: the back buffer as presented, rows top first; null unless wanted.
    virtual void Presented(HWND window, const std::uint8_t* rgba, UINT width, UINT height) = 0;
    // Whether waits for the display's blank return at once: a run whose time steps by whole
    // frames gains nothing from waiting for the wall clock, and a long one would only be slower.
    virtual bool SkipsBlanks() = 0;
};

// One observer for the process (null: none).
void SetPresentObserver(std::shared_ptr<PresentObserver> observer);

}  // namespace platform::d3d11
