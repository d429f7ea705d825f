/*
 * Builds, queries and tears down a game window whose native half lives on a host thread while its
 * Direct3D objects are made on the creating thread. Creation makes the native window first, then
 * the swap chain and views that need its handle and client size, and only then routes messages to
 * the window procedure. Destruction releases waiting requests, leaves full screen, destroys the
 * native window on its host thread and then drops what the window procedure used. The public
 * methods at the end forward to the implementation object.
 */
#include "Gx/Window/Window_impl.h"

#include "Gx/Device/D3d.h"
#include "Gx/Frame/AdvanceFrame.h"
#include "Win/Os/Exception.h"
#include "Win/Os/Memory.h"
#include "dwmapi/dwmapi.h"
#include "kernel32/handle.h"
#include "kernel32/sync.h"
#include "kernel32/thread.h"
#include "user32/activation.h"
#include "user32/window.h"

namespace Ostrel::Gx {

namespace {

Window_impl& Impl(Window* window)
{
    // The cast is unchecked: it relies on the object being a Window_impl, which is what Create
    // makes.
    return static_cast<Window_impl&>(*window);
}
const Window_impl& Impl(const Window* window)
{
    return static_cast<const Window_impl&>(*window);
}

DWORD WindowStyle(bool resizable)
{
    // The fixed-size style lacks the sizing border and the maximize box that WS_OVERLAPPEDWINDOW
    // includes.
    return resizable ? WS_OVERLAPPEDWINDOW : WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
}

}  // namespace

std::shared_ptr<Window> Window::Create(const CreateParams& params)
{
    std::shared_ptr<Window_impl> window(new (AllocTag{"GxWindow"}) Window_impl(params));
    window->Initialise(params);
    return window;
}

Window_impl::Window_impl(const CreateParams& params)
    : m_resizable(params.resizable),
      m_userResize(params.userResize),
      m_allowOddSizes(params.allowOddSizes),
      m_altEnterToggles(params.altEnterToggles),
      m_fullscreenWidth(params.fullscreenWidth == -1 ? 0 : params.fullscreenWidth),
      m_fullscreenHeight(params.fullscreenHeight == -1 ? 0 : params.fullscreenHeight)
{
}

// The shared pointer already owns the object when this runs, so a throw from any step runs the
// destructor on a half-built window. That is why the destructor tests its members before using
// them.
void Window_impl::Initialise(const CreateParams& params)
{
    m_context = ThreadContext::MakeRef();
    // Manual reset: once set, the event stays set and ends every later wait on it too, not just
    // one.
    m_closing = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (m_closing == nullptr) {
        Throw("CreatEvent() failed");
    }
    m_inputQueue = Input::Queue::Create();
    m_host = HwndHostThread::Create();
    // The lambda borrows params, and the next line needs the new handle, so this relies on Run
    // returning only after the lambda has finished.
    m_host->Run([this, &params] { CreateNativeWindow(params); });
    m_inputQueue->SetWindow(Handle());

    const ComPtr<ID3D11Device> device = m_context->GetDevice();
    m_swapChain = CreateSwapChain(D3d::GetDxgiDevice(device.Get()).Get(), Handle(), m_clientWidth, m_clientHeight);
    m_allowModeSwitch = false;
    // A texture cannot have a zero dimension, so an empty client area gets neither a depth texture
    // nor a depth view.
    if (m_clientWidth * m_clientHeight != 0) {
        m_depthTexture = D3d::CreateDepthTexture(device.Get(), m_clientWidth, m_clientHeight);
    }
    ReadRefreshRate();
    m_renderTargetView = D3d::CreateRenderTargetView(m_swapChain.Get());
    if (m_depthTexture) {
        m_depthStencilView = D3d::CreateDepthStencilView(device.Get(), m_depthTexture.Get());
    }

    // Installed only now because WindowProc can raise resize requests that concern the swap chain
    // and views. The handler captures this, so the native window must be destroyed before the
    // object's members go.
    m_host->Run([this] {
        m_native->SetHandler(
            [this](const std::shared_ptr<Win::Window>& native, UINT message, WPARAM wParam, LPARAM lParam) {
                return WindowProc(native->GetHandle(), message, wParam, lParam);
            });
    });
    ShowWindow();
    if (params.startFullscreen) {
        SwitchFullscreen(1, m_fullscreenWidth, m_fullscreenHeight);
        ShowWindow();
    }
    // Only the first window attached on this thread binds itself; a later one leaves the current
    // binding alone.
    if (GetThreadWindows().empty()) {
        Bind();
    }
    AttachWindow(*this);
    m_attached = true;
    Gx::UpdateRefreshRate(*m_context);
}

void Window_impl::ShowWindow()
{
    // The zero position and size are ignored because of SWP_NOMOVE and SWP_NOSIZE. Without
    // SWP_NOZORDER, the null second argument means HWND_TOP, so the window is also raised.
    m_host->Run([this] { SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE); });
}

void Window_impl::CreateNativeWindow(const CreateParams& params)
{
    m_windowThreadId = GetCurrentThreadId();
    m_sizingEdges = 0;
    m_closeRequested = false;
    m_closePending = false;

    const bool hasX = params.x != kDefaultPosition;
    const bool hasY = params.y != kDefaultPosition;
    Win::Window::CreateParams native;
    native.style = WindowStyle(m_resizable);
    native.exStyle = 0;
    native.title = params.title;
    // The system picks the position unless both coordinates are given. With only x = 100 given,
    // the window might first appear at (26, 26) and is then moved to (100, 26) below.
    native.x = hasX && hasY ? params.x : CW_USEDEFAULT;
    native.y = hasX && hasY ? params.y : CW_USEDEFAULT;
    native.width = params.width == -1 ? CW_USEDEFAULT : params.width;
    native.height = params.height == -1 ? CW_USEDEFAULT : params.height;
    m_native = Win::Window::Create(native);
    if (hasX != hasY) {
        int x = 0;
        int y = 0;
        m_native->GetPosition(x, y);
        m_native->SetPosition(hasX ? params.x : x, hasY ? params.y : y);
    }
    // No icon: the executables carry no icon-group resources, so the class icon stays.

    int width = 0;
    int height = 0;
    m_native->GetClientSize(&width, &height);
    int wantedWidth = params.width == -1 ? width : params.width;
    int wantedHeight = params.height == -1 ? height : params.height;
    if (!m_allowOddSizes) {
        // Clearing the lowest bit rounds down to an even size: 801 becomes 800, and 800 stays.
        wantedWidth &= ~1;
        wantedHeight &= ~1;
    }
    if (wantedWidth != width || wantedHeight != height) {
        m_native->SetClientSize(wantedWidth, wantedHeight);
    }
    // Read back, as the system may not grant the size asked for. The message handler is not
    // installed yet, so no WM_SIZE reaches WindowProc and the size fields have to be filled by
    // hand.
    m_native->GetClientSize(&width, &height);
    SetClientSizeFields(width, height);
    m_windowedWidth = width;
    m_windowedHeight = height;
}

void Window_impl::SetClientSizeFields(int width, int height)
{
    m_clientWidth = static_cast<std::uint32_t>(width);
    m_clientHeight = static_cast<std::uint32_t>(height);
    m_clientWidthF = static_cast<float>(m_clientWidth.load());
    m_clientHeightF = static_cast<float>(m_clientHeight.load());
}

Window_impl::~Window_impl()
{
    if (m_closing != nullptr) {
        // Signalled first, so a window thread waiting in Request returns false at once and is free
        // to run the work handed to it below.
        SetEvent(m_closing);
    }
    if (m_attached) {
        DetachWindow(*this);
    }
    // Nothing may leave a destructor, which also runs while a closed main window unwinds.
    try {
        // DXGI requires a swap chain to be windowed before its release. The window is hidden
        // first, and the switch flag is raised around the change so that WM_SIZE neither
        // overwrites the windowed size nor requests a resize.
        if (m_swapChain && m_native && Fullscreen()) {
            const BOOL disabled = TRUE;
            DwmSetWindowAttribute(Handle(), DWMWA_TRANSITIONS_FORCEDISABLED, &disabled, sizeof disabled);
            SendAndWait(kMessageShow, 0);
            SendAndWait(kMessageFullscreenSwitch, 1);
            m_swapChain->SetFullscreenState(FALSE, nullptr);
            SendAndWait(kMessageFullscreenSwitch, 0);
        }
    } catch (...) {
    }
    if (m_host && m_native) {
        try {
            // Windows lets only the thread that created a window destroy it, so this has to go
            // through the host.
            m_host->Run([this] {
                m_native->Destroy();
                m_native.reset();
            });
        } catch (...) {
        }
    }
    if (m_context) {
        try {
            Gx::UpdateRefreshRate(*m_context);
        } catch (...) {
        }
    }
    m_mouseCallback = nullptr;
    // Released after the native window, since WindowProc pushes into the queue for as long as
    // messages arrive.
    m_inputQueue.reset();
    m_depthStencilView.Reset();
    m_renderTargetView.Reset();
    m_depthTexture.Reset();
    m_swapChain.Reset();
    if (m_closing != nullptr) {
        CloseHandle(m_closing);
    }
    m_host.reset();
}

bool Window_impl::Fullscreen() const
{
    DXGI_SWAP_CHAIN_DESC desc = {};
    return m_swapChain && SUCCEEDED(m_swapChain->GetDesc(&desc)) && desc.Windowed == FALSE;
}

bool Window_impl::Foreground() const
{
    // GetForegroundWindow can return null, which would otherwise equal the null handle of a
    // missing window.
    return Handle() != nullptr && Handle() == GetForegroundWindow();
}

bool Window_impl::Focused() const
{
    // Focus belongs to a thread's input state, so the window thread is asked by its id; GetFocus
    // on the rendering thread would report that thread's own focus.
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(m_windowThreadId, &info) && info.hwndFocus == Handle();
}

bool Window_impl::Active() const
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(m_windowThreadId, &info) && info.hwndActive == Handle();
}

// The public operations.
float Window::GetWidthF() const
{
    return Impl(this).WidthF();
}
float Window::GetHeightF() const
{
    return Impl(this).HeightF();
}
bool Window::IsCloseRequested() const
{
    return Impl(this).CloseRequested();
}
bool Window::IsMinimized() const
{
    return Impl(this).Minimized();
}
bool Window::IsFullscreen() const
{
    return Impl(this).Fullscreen();
}
bool Window::IsForeground() const
{
    return Impl(this).Foreground();
}
bool Window::HasFocus() const
{
    return Impl(this).Focused();
}
bool Window::IsActive() const
{
    return Impl(this).Active();
}
void Window::SetAspectRatio(float aspect)
{
    Impl(this).SetAspect(aspect);
}
void Window::SetMouseCallback(const MouseCallback& callback)
{
    Impl(this).SetMouse(callback);
}
void Window::Bind()
{
    // Impl returns a Window_impl, whose own Bind hides this one. Calling Bind without the cast
    // would recurse; the same holds for DrawLetterbox and Present.
    Impl(this).Bind();
}
void Window::DrawLetterbox()
{
    Impl(this).DrawLetterbox();
}
void Window::Present(unsigned interval)
{
    Impl(this).Present(interval);
}
void Window::ResizeBuffersIfNeeded()
{
    Impl(this).ResizeBuffers();
}
void Window::UpdateRefreshRate()
{
    Impl(this).ReadRefreshRate();
}
bool Window::SetFullscreen(int full, int width, int height)
{
    return Impl(this).SwitchFullscreen(full, width, height);
}
void Window::SetClientSizeIfWindowed(int width, int height)
{
    Impl(this).SetClientSize(width, height);
}

}  // namespace Ostrel::Gx
