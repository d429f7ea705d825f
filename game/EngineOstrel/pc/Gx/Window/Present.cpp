/*
 * Presents a window's frames and keeps its swap chain in step with the client size and fullscreen
 * state. Present latches mouse and close state, answers a waiting pause request, shows the frame,
 * and then handles resizing and a pending Alt+Enter switch. SwitchFullscreen goes through
 * ResizeBuffers, which rebuilds the views with CreateViews; messages sent through SendAndWait
 * bracket the calls that alter the window. Bind and DrawLetterbox set up drawing in coordinates
 * centred on the client area.
 */
#include <cmath>

#include "Gx/Device/D3d.h"
#include "Gx/Device/DxException.h"
#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/Primitive/GfxPrimitives.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "Gx/Window/Window_impl.h"
#include "dwmapi/dwmapi.h"

namespace Ostrel::Gx {

namespace {

// Switches the window's compositor transitions off for its lifetime, on the window thread.
class DwmTransitionsGuard {
public:
    DwmTransitionsGuard(HwndHostThread& host, HWND window) : m_host(host), m_window(window)
    {
        // The result is kept so that the destructor undoes the setting only if it took effect.
        m_host.Run([this] { m_off = Set(TRUE); });
    }
    ~DwmTransitionsGuard()
    {
        if (m_off) {
            // The guard may be destroyed while an exception from SwitchFullscreen unwinds, and a
            // second one leaving the destructor would end the process.
            try {
                m_host.Run([this] { Set(FALSE); });
            } catch (...) {
            }
        }
    }
    DwmTransitionsGuard(const DwmTransitionsGuard&) = delete;
    DwmTransitionsGuard& operator=(const DwmTransitionsGuard&) = delete;

private:
    bool Set(BOOL value) const
    {
        return SUCCEEDED(DwmSetWindowAttribute(m_window, DWMWA_TRANSITIONS_FORCEDISABLED, &value, sizeof value));
    }

    HwndHostThread& m_host;
    HWND m_window;
    bool m_off = false;
};

DXGI_SWAP_CHAIN_DESC ReadDesc(IDXGISwapChain* swapChain)
{
    DXGI_SWAP_CHAIN_DESC desc = {};
    if (const HRESULT hr = swapChain->GetDesc(&desc); FAILED(hr)) {
        ThrowDx("GxWindow : IDXGISwapChain::GetDesc() failed", hr);
    }
    return desc;
}

}  // namespace

// Each bar is centred on a window edge, so half of it lies outside and its thickness is the whole
// leftover space. For 800x600 and aspect 2 the picture is 400 high; the bars are 200 thick at y =
// -300 and 300, and each covers 100 visible units. The doubled length reaches past the corners.
void GetLetterboxBars(float w, float h, float aspect, LetterboxBar bars[2])
{
    if (aspect > w / h) {
        const float bar = h - w / aspect;
        bars[0] = {0.0f, -h / 2.0f, 2.0f * w, bar};
        bars[1] = {0.0f, h / 2.0f, 2.0f * w, bar};
    } else {
        const float bar = w - h * aspect;
        bars[0] = {-w / 2.0f, 0.0f, bar, 2.0f * h};
        bars[1] = {w / 2.0f, 0.0f, bar, 2.0f * h};
    }
}

Matrix<4, 4, float> MakePerspective(float nearZ, float farZ, float fieldOfView, float aspect)
{
    // The cotangent of half the vertical angle, in radians: a quarter turn gives 1. Dividing by
    // aspect in the x scale makes the horizontal view follow the window's shape.
    const float c = 1.0f / std::tan(fieldOfView / 2.0f);
    Matrix<4, 4, float> m = {};
    m.m[0][0] = c / aspect;
    m.m[1][1] = c;
    m.m[2][2] = farZ / (farZ - nearZ);
    m.m[2][3] = -1.0f;
    m.m[3][2] = nearZ * farZ / (farZ - nearZ);
    return m;
}

void Window_impl::Bind()
{
    HACK_SetRenderTarget(m_renderTargetView.Get(), m_depthStencilView.Get());
    const float width = m_clientWidthF;
    const float height = m_clientHeightF;
    SetViewport(width, height);
    // Rounding down keeps the edges on whole units for odd sizes: a width of 801 runs from -401 to
    // 400, still one unit to a pixel.
    const float left = std::floor(-width / 2.0f);
    const float bottom = std::floor(-height / 2.0f);
    SetProjectionMatrix(MakeOrthographic(left, left + width, bottom, bottom + height, 0.0f, 1.0f));
    Xfm<3, float> view;
    view.Identity();
    SetViewXfm(view);
}

void Window_impl::DrawLetterbox()
{
    const float aspect = m_aspect;
    if (aspect == 0.0f) {
        return;
    }
    // The bars are computed around a centred origin, so Bind's projection has to be in place
    // before they are drawn.
    Bind();
    LetterboxBar bars[2];
    GetLetterboxBars(m_clientWidthF, m_clientHeightF, aspect, bars);
    for (const LetterboxBar& bar : bars) {
        Xfm<2, float> at;
        at.Identity();
        at.t = {bar.x, bar.y};
        GfxPrimitives::DrawQuad2D(at, bar.width, bar.height, nullptr, 0x000000, 255);
    }
}

bool Window_impl::HasMouseCallback() const
{
    return static_cast<bool>(m_mouseCallback);
}

void Window_impl::CallMouseCallback()
{
    if (m_mouseCallback) {
        m_mouseCallback(m_latchedMousePosition);
    }
}

void Window_impl::SetMouse(const MouseCallback& callback)
{
    m_mouseCallback = callback;
    SendAndWait(kMessageCursorAllowed, callback ? 0 : 1);
}

void Window_impl::Present(UINT interval)
{
    {
        // Position and inside flag are copied under one lock so that they belong together, and
        // CallMouseCallback then reports this copy for the whole frame. The exchange consumes a
        // pending close, so it is reported by one Present.
        CriticalSection::Lock guard(m_stateLock);
        m_closeRequested = m_closePending.exchange(false);
        m_latchedMouseInside = m_mouseInside;
        m_latchedMousePosition = Input::Position{m_mouseX, m_mouseY};
    }
    if (interval > 1) {
        const ComPtr<IDXGIOutput> output = Dxgi::GetContainingOutput(m_swapChain.Get());
        // Waits out all but one of the intervals, leaving the last to the synchronised present: an
        // interval of 3 waits for two blanks here.
        for (UINT wait = 1; wait < interval; ++wait) {
            output->WaitForVBlank();
        }
    }
    bool pauseFirst = false;
    {
        CriticalSection::Lock guard(m_requestLock);
        // This only looks at the front of the queue. TakeRequest removes the entry later, and if
        // it gets none the frame takes the ordinary path.
        pauseFirst = !m_requests.empty() && m_requests.front().kind == kRequestPause;
    }
    RequestKind kind;
    std::uint32_t serial;
    if (pauseFirst && TakeRequest(0, kind, serial)) {
        Reply(serial);
        // The first request is answered before the frame is shown, but the second is answered
        // after it, so its sender waits until the frame has been presented. Resizing is left to a
        // later Present.
        const bool second = TakeRequest(kSecondRequestTimeout, kind, serial);
        PresentFrame(m_swapChain.Get(), interval != 0);
        if (second) {
            Reply(serial);
        }
        SendAndWait(kMessageAcknowledge, 0);
    } else {
        PresentFrame(m_swapChain.Get(), interval != 0);
        ResizeBuffers();
    }
    if (m_altEnterPending && m_altEnterToggles) {
        // Cleared before the switch, so a switch that is refused or throws is not tried again on
        // the next frame.
        m_altEnterPending = false;
        if (ReadDesc(m_swapChain.Get()).Windowed) {
            SwitchFullscreen(1, m_fullscreenWidth, m_fullscreenHeight);
        } else {
            SwitchFullscreen(0, 0, 0);
        }
    }
    // Read again after each present, because the window may have moved to another output or
    // changed mode.
    ReadRefreshRate();
}

void Window_impl::CreateViews(UINT width, UINT height)
{
    const ComPtr<ID3D11Device> device = m_context->GetDevice();
    m_depthTexture = D3d::CreateDepthTexture(device.Get(), width, height);
    m_renderTargetView = D3d::CreateRenderTargetView(m_swapChain.Get());
    m_depthStencilView = D3d::CreateDepthStencilView(device.Get(), m_depthTexture.Get());
}

void Window_impl::ResizeBuffers()
{
    const DXGI_SWAP_CHAIN_DESC desc = ReadDesc(m_swapChain.Get());
    // A minimised window can have a client size of 0, which a depth texture cannot have and which
    // DXGI would take as a request to choose the size itself.
    const UINT width = std::max(1u, m_clientWidth.load());
    const UINT height = std::max(1u, m_clientHeight.load());
    const bool modeSwitch = (desc.Flags & DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH) != 0;
    // The mode switch flag is compared too, since changing it needs a ResizeBuffers call even at
    // the same size.
    if (desc.BufferDesc.Width == width && desc.BufferDesc.Height == height && modeSwitch == m_allowModeSwitch) {
        return;
    }
    // DXGI refuses to resize while anything still refers to the back buffers. Recorded work is
    // submitted first, then the views are dropped, the deferred context's state is cleared and its
    // leftover command list is finished and thrown away.
    m_context->Submit();
    m_renderTargetView.Reset();
    m_depthStencilView.Reset();
    const ComPtr<ID3D11DeviceContext> deferred = m_context->GetDeviceContext();
    deferred->ClearState();
    m_depthTexture.Reset();
    ComPtr<ID3D11CommandList> discarded;
    if (const HRESULT hr = deferred->FinishCommandList(FALSE, discarded.Put()); FAILED(hr)) {
        ThrowDx("GxWindow : FinishCommandList() failed", hr);
    }
    discarded.Reset();
    // Replaces the mode switch bit alone and carries the other creation flags over, as
    // ResizeBuffers sets them all anew.
    const UINT flags = (desc.Flags & ~DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH) |
                       (m_allowModeSwitch ? DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH : 0);
    if (const HRESULT hr = m_swapChain->ResizeBuffers(desc.BufferCount, width, height, desc.BufferDesc.Format, flags);
        FAILED(hr)) {
        ThrowDx("GxWindow : IDXGISwapChain::ResizeBuffers() failed", hr);
    }
    CreateViews(width, height);
}

void Window_impl::ReadRefreshRate()
{
    const DXGI_SWAP_CHAIN_DESC desc = ReadDesc(m_swapChain.Get());
    const ComPtr<IDXGIOutput> output = Dxgi::GetContainingOutput(m_swapChain.Get());
    DXGI_MODE_DESC found = {};
    float rate = 0.0f;
    if (SUCCEEDED(output->FindClosestMatchingMode(&desc.BufferDesc, &found, nullptr))) {
        const UINT denominator = found.RefreshRate.Denominator == 0 ? 1 : found.RefreshRate.Denominator;
        rate = static_cast<float>(found.RefreshRate.Numerator) / static_cast<float>(denominator);
    }
    // Rates within 1 Hz of 60 become exactly 60, so 60000/1001, about 59.94, counts as 60. If no
    // mode matches, the rate stays 0.
    m_refreshRate = std::fabs(rate - 60.0f) < 1.0f ? 60.0f : rate;
    Gx::UpdateRefreshRate(*m_context);
}

// Returns true if the window is in the wanted state, at once when it already was, and false if
// DXGI cannot switch just now; other failures throw.
bool Window_impl::SwitchFullscreen(int full, int width, int height)
{
    if (ReadDesc(m_swapChain.Get()).Windowed == (full == 1 ? FALSE : TRUE)) {
        return true;
    }
    DwmTransitionsGuard transitions(*m_host, Handle());
    ComPtr<IDXGIOutput> output;
    if (full == 1) {
        output = Dxgi::GetContainingOutput(m_swapChain.Get());
    }
    DXGI_SWAP_CHAIN_DESC desc = ReadDesc(m_swapChain.Get());
    if (full == 1) {
        // A width or height of 0 or -1 means no particular mode: 1920 by 0 stores 0 by 0, leaves
        // mode switching off and lets the closest-mode search pick the size.
        const bool explicitMode = width != -1 && width != 0 && height != -1 && height != 0;
        m_fullscreenWidth = explicitMode ? width : 0;
        m_fullscreenHeight = explicitMode ? height : 0;
        m_allowModeSwitch = explicitMode;
        DXGI_MODE_DESC mode = desc.BufferDesc;
        mode.Width = static_cast<UINT>(m_fullscreenWidth);
        mode.Height = static_cast<UINT>(m_fullscreenHeight);
        DXGI_MODE_DESC closest = {};
        output->FindClosestMatchingMode(&mode, &closest, nullptr);
        SendAndWait(kMessageTargetResize, 1);
        const HRESULT hr = m_swapChain->ResizeTarget(&closest);
        // Sent before the result is checked, so that a failed resize does not leave the window in
        // its resizing state.
        SendAndWait(kMessageTargetResize, 0);
        if (FAILED(hr)) {
            ThrowDx("GxWindow : IDXGISwapChain::ResizeTarget() failed", hr);
        }
        SendAndWait(kMessageAcknowledge, 0);
        // The buffers must have the new size and the mode switch flag before SetFullscreenState,
        // which can change the display mode only with that flag set.
        ResizeBuffers();
    }
    SendAndWait(kMessageFullscreenSwitch, 1);
    const HRESULT hr = m_swapChain->SetFullscreenState(full == 1 ? TRUE : FALSE, full == 1 ? output.Get() : nullptr);
    SendAndWait(kMessageFullscreenSwitch, 0);
    // Tested ahead of FAILED because the in-progress status is a success code and would otherwise
    // pass for a finished switch.
    if (hr == DXGI_ERROR_NOT_CURRENTLY_AVAILABLE || hr == DXGI_STATUS_MODE_CHANGE_IN_PROGRESS) {
        return false;
    }
    if (FAILED(hr)) {
        ThrowDx("GxWindow : IDXGISwapChain::SetFullscreenState() failed", hr);
    }
    m_fullscreenNow = full == 1;
    SendAndWait(kMessageAcknowledge, 0);
    if (full == 1) {
        ResizeBuffers();
        desc = ReadDesc(m_swapChain.Get());
        DXGI_MODE_DESC mode = desc.BufferDesc;
        // Resizing the target again with a zero refresh rate after the switch is the usual DXGI
        // step against a mismatched rate that would force copying instead of flipping.
        mode.RefreshRate = {0, 0};
        SendAndWait(kMessageTargetResize, 1);
        const HRESULT resized = m_swapChain->ResizeTarget(&mode);
        SendAndWait(kMessageTargetResize, 0);
        if (FAILED(resized)) {
            ThrowDx("GxWindow : IDXGISwapChain::ResizeTarget() failed", resized);
        }
        SendAndWait(kMessageAcknowledge, 0);
    } else {
        // Must come after the switch, since SetClientSize does nothing while the swap chain is
        // fullscreen.
        SetClientSize(m_windowedWidth, m_windowedHeight);
    }
    m_restoreWindowedSize = full == 1;
    return true;
}

void Window_impl::SetClientSize(int width, int height)
{
    if (ReadDesc(m_swapChain.Get()).Windowed) {
        // The array lives on this stack, so the message has to be handled before SendAndWait
        // returns.
        std::int32_t size[2] = {width, height};
        SendAndWait(kMessageSetClientSize, reinterpret_cast<LPARAM>(size));
    }
}

}  // namespace Ostrel::Gx
