/*
 * Ties swap chains to SDL windows: it finds the window, sizes it, switches it to and from full
 * screen, shows frames and paces them. AttachWindow stores the resolved window in the swap chain's
 * native object, and the other per-chain calls read it back from there, so it has to succeed
 * before them. Present shows the frame at once on the thread that holds the context, and from
 * other threads queues the same work. PresentNow stretches the back buffer over the window and
 * marks the pipeline state dirty, because it changes bindings the next draw relies on.
 * SetFullscreen and ResizeTarget both end in ChangeDisplay, where a width of 0 means that no mode
 * was asked for.
 */
#include "d3d11/opengl_backend.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "d3d11/swapchain.h"
#include "user32/sdl_display.h"
#include "user32/sdl_window.h"

namespace platform::d3d11 {

namespace {

std::atomic<WindowResolver> g_resolver{platform::SdlWindowOf};

// Holds the window without owning it: dropping the swap chain's native object leaves the SDL
// window alive.
struct GlWindow final : Native {
    SDL_Window* window = nullptr;
};

// The cast is unchecked, so native must already be the GlWindow that AttachWindow stored.
SDL_Window* WindowOf(const SwapChain& swapChain)
{
    return static_cast<GlWindow&>(*swapChain.native).window;
}

// A window of the window manager is changed on its owner thread, as the system's switches do;
// a bare SDL window (found through another resolver) directly. A swap chain that allows mode
// switches goes full screen in the mode of its buffers, others on the desktop.
HRESULT ChangeDisplay(const SwapChain& swapChain, bool fullscreen, int width, int height, int refresh)
{
    const HWND window = swapChain.desc.OutputWindow;
    bool done = false;
    if (platform::SdlWindowOf(window) != nullptr) {
        // The condition groups as (fullscreen || width == 0). Windowed with a width of 0 leaves
        // full screen, while windowed at 800 by 600 only resizes the client area.
        done = fullscreen || width == 0 ? platform::SetSdlFullscreen(window, fullscreen, width, height, refresh)
                                        : platform::SetSdlClientSize(window, width, height);
    } else if (!fullscreen && width != 0) {
        SDL_SetWindowSize(WindowOf(swapChain), width, height);
        done = true;
    } else {
        SDL_Window* sdl = WindowOf(swapChain);
        SDL_DisplayMode mode = {};
        mode.w = width;
        mode.h = height;
        mode.refresh_rate = refresh;
        const Uint32 flags = !fullscreen ? 0 : width == 0 ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_FULLSCREEN;
        // The display mode is set before the switch, and only for exclusive full screen. If
        // setting it fails, the && stops there and the window stays as it was.
        done = (flags != SDL_WINDOW_FULLSCREEN || SDL_SetWindowDisplayMode(sdl, &mode) == 0) &&
               SDL_SetWindowFullscreen(sdl, flags) == 0;
    }
    return done ? S_OK : DXGI_ERROR_NOT_CURRENTLY_AVAILABLE;
}

int RefreshOf(const DXGI_MODE_DESC& mode)
{
    // Whole hertz, rounded down: 60000/1001 gives 59. A zero denominator gives 0, which leaves the
    // rate open, instead of a division by zero.
    return mode.RefreshRate.Denominator ? static_cast<int>(mode.RefreshRate.Numerator / mode.RefreshRate.Denominator)
                                        : 0;
}

bool AllowsModeSwitch(const SwapChain& swapChain)
{
    return (swapChain.desc.Flags & DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH) != 0;
}

// Falls back to display 0 when there is no resolver, no window or SDL reports an error as a
// negative index, so callers can use the result without checking it.
int DisplayOf(HWND window)
{
    const WindowResolver resolver = g_resolver.load();
    SDL_Window* sdl = resolver && window ? resolver(window) : nullptr;
    const int index = sdl ? SDL_GetWindowDisplayIndex(sdl) : 0;
    return index < 0 ? 0 : index;
}

}  // namespace

void SetWindowResolver(WindowResolver resolver)
{
    g_resolver.store(resolver);
}

namespace gl {

HRESULT OpenGlBackend::AttachWindow(SwapChain& swapChain)
{
    const WindowResolver resolver = g_resolver.load();
    SDL_Window* window = resolver ? resolver(swapChain.desc.OutputWindow) : nullptr;
    // The context can only be made current on a window created for OpenGL, so others are refused
    // here and native stays unset.
    if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL))
        return DXGI_ERROR_INVALID_CALL;
    auto native = std::make_unique<GlWindow>();
    native->window = window;
    swapChain.native = std::move(native);
    return S_OK;
}

void OpenGlBackend::DetachWindow(SwapChain& swapChain)
{
    // Captures the window pointer and not the swap chain, so the work can run from the queue
    // without touching the chain. If the context sits on this window it moves to the hidden one,
    // and otherwise it stays put.
    auto leave = [this, window = WindowOf(swapChain)] {
        if (SDL_GL_GetCurrentWindow() == window)
            SDL_GL_MakeCurrent(m_hidden, m_context);
    };
    if (Holding())
        leave();
    else
        Later(std::move(leave));
}

HRESULT OpenGlBackend::ClientSize(const SwapChain& swapChain, UINT& width, UINT& height)
{
    int w = 0, h = 0;
    // Size in pixels, which on a high-density display can be larger than the window's size in
    // screen units.
    SDL_GL_GetDrawableSize(WindowOf(swapChain), &w, &h);
    width = static_cast<UINT>(std::max(0, w));
    height = static_cast<UINT>(std::max(0, h));
    return S_OK;
}

HRESULT OpenGlBackend::Present(SwapChain& swapChain, UINT syncInterval, UINT flags)
{
    const bool occluded = SDL_GetWindowFlags(WindowOf(swapChain)) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED);
    // Neither case shows a frame or drains the queue. Occlusion is tested first, so a hidden
    // window reports it even when the flag bit is set.
    if (occluded || (flags & 1))
        return occluded ? DXGI_STATUS_OCCLUDED : S_OK;
    if (!Holding()) {
        // The ComPtr keeps the swap chain alive until the queue runs. Interval 0 keeps this
        // present from waiting for a blank on the context's thread.
        Later([this, chain = ComPtr<SwapChain>(&swapChain)] { PresentNow(*chain.Get(), 0); });
        return S_OK;
    }
    // Queued work goes first, so that commands sent earlier from other threads are in the back
    // buffer before it is shown.
    Drain();
    PresentNow(swapChain, syncInterval);
    return S_OK;
}

void OpenGlBackend::PresentNow(SwapChain& swapChain, UINT syncInterval)
{
    SDL_Window* window = WindowOf(swapChain);
    Texture2D& buffer = *swapChain.backBuffer.Get();
    const GLuint source = Framebuffer(&buffer, nullptr);
    // A switch only when the last present went to another window (SDL skips it otherwise).
    if (SDL_GL_MakeCurrent(window, m_context) != 0)
        return;
    const int interval = syncInterval > 0 ? 1 : 0;
    // m_swapInterval starts at -1, which matches neither 0 nor 1, so the first present sets the
    // interval and later ones only when it changes.
    if (interval != m_swapInterval) {
        SDL_GL_SetSwapInterval(interval);
        m_swapInterval = interval;
    }
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    const auto bufferWidth = static_cast<GLint>(buffer.desc.Width),
               bufferHeight = static_cast<GLint>(buffer.desc.Height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBlitFramebuffer(0, 0, bufferWidth, bufferHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      bufferWidth == width && bufferHeight == height ? GL_NEAREST : GL_LINEAR);
    // The observer sees the back buffer as presented, rows from the top.
    const std::shared_ptr<PresentObserver> observer = InstalledPresentObserver();
    // ReadRows takes the bound read framebuffer, which is still the back buffer here. The rows
    // therefore have the buffer's size, not the window's.
    const Bytes captured = observer && observer->WantsPixels() ? ReadRows(bufferWidth, bufferHeight) : Bytes();
    SDL_GL_SwapWindow(window);
    // The blit replaced the draw framebuffer and the colour mask, so the next draw has to bind
    // everything again.
    m_dirty = true;
    if (observer)
        observer->Presented(swapChain.desc.OutputWindow, captured.empty() ? nullptr : captured.data(),
                            buffer.desc.Width, buffer.desc.Height);
    // The swap waits for one blank at most; longer intervals wait for the rest here.
    for (UINT extra = 1; extra < syncInterval; ++extra)
        WaitForVBlank(swapChain.desc.OutputWindow);
}

HRESULT OpenGlBackend::SetFullscreen(SwapChain& swapChain, bool fullscreen)
{
    const DXGI_MODE_DESC& buffers = swapChain.desc.BufferDesc;
    // Leaving full screen, or entering it without mode switches, passes a size of 0 by 0.
    const bool modeSwitch = fullscreen && AllowsModeSwitch(swapChain);
    return ChangeDisplay(swapChain, fullscreen, modeSwitch ? static_cast<int>(buffers.Width) : 0,
                         modeSwitch ? static_cast<int>(buffers.Height) : 0, RefreshOf(buffers));
}

HRESULT OpenGlBackend::ResizeTarget(SwapChain& swapChain, const DXGI_MODE_DESC& mode)
{
    // A zero size must not go further: ChangeDisplay would read it as a request to leave full
    // screen or to take the desktop's mode.
    if (mode.Width == 0 || mode.Height == 0)
        return S_OK;
    const auto width = static_cast<int>(mode.Width), height = static_cast<int>(mode.Height);
    if (!swapChain.fullscreen)
        return ChangeDisplay(swapChain, false, width, height, 0);
    // Without mode switches a full-screen window keeps the desktop's mode.
    const bool modeSwitch = AllowsModeSwitch(swapChain);
    return ChangeDisplay(swapChain, true, modeSwitch ? width : 0, modeSwitch ? height : 0, RefreshOf(mode));
}

HRESULT OpenGlBackend::ClosestMode(HWND window, const DXGI_MODE_DESC& wanted, DXGI_MODE_DESC& found)
{
    const int display = DisplayOf(window);
    SDL_DisplayMode mode = {};
    // The desktop's mode is the answer when no size is wanted, and also when SDL finds no mode
    // close to the request.
    if (SDL_GetDesktopDisplayMode(display, &mode) != 0)
        return DXGI_ERROR_NOT_FOUND;
    if (wanted.Width != 0 && wanted.Height != 0) {
        SDL_DisplayMode request = {};
        request.w = static_cast<int>(wanted.Width);
        request.h = static_cast<int>(wanted.Height);
        if (wanted.RefreshRate.Denominator)
            request.refresh_rate = static_cast<int>(wanted.RefreshRate.Numerator / wanted.RefreshRate.Denominator);
        SDL_DisplayMode closest = {};
        if (SDL_GetClosestDisplayMode(display, &request, &closest))
            mode = closest;
    }
    // Copying the request first carries over the fields that are not overwritten below.
    found = wanted;
    found.Width = static_cast<UINT>(mode.w);
    found.Height = static_cast<UINT>(mode.h);
    // A display that does not say its rate is taken to run at 60 Hz.
    found.RefreshRate = {mode.refresh_rate > 0 ? static_cast<UINT>(mode.refresh_rate) : 60u, 1};
    found.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    return S_OK;
}

HRESULT OpenGlBackend::WaitForVBlank(HWND window)
{
    if (const std::shared_ptr<PresentObserver> observer = InstalledPresentObserver();
        observer && observer->SkipsBlanks())
        return S_OK;
    SDL_DisplayMode mode = {};
    const int rate =
        SDL_GetCurrentDisplayMode(DisplayOf(window), &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    // Blanks fall on a fixed grid of the display's period.
    using Clock = std::chrono::steady_clock;
    // At 60 Hz the period is 16,666,666 ns. A call at 20 ms divides to 1 and sleeps until 2
    // periods, about 33.3 ms. The grid counts from the steady clock's epoch, so callers with the
    // same rate wake on the same ticks, and a call exactly on a tick waits a full period.
    const auto period = std::chrono::nanoseconds(1'000'000'000 / rate);
    const auto now = Clock::now().time_since_epoch();
    std::this_thread::sleep_until(Clock::time_point((now / period + 1) * period));
    return S_OK;
}

}  // namespace gl

}  // namespace platform::d3d11
