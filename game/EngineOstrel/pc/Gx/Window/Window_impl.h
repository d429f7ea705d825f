#pragma once
// The private record of a game window and the protocol between its two threads. The rendering
// thread sends user messages 1025 to 1038 to the window thread and waits for their
// acknowledgement, serving the window thread's requests while it waits; the window thread asks
// the rendering thread to pause, resume or resize through a request queue and waits for the
// reply carrying its request's serial, never longer than its time-out.

#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Gx/Context/ThreadContext.h"
#include "Gx/Frame/FrameWindow.h"
#include "Gx/Window/Window.h"
#include "Win/Input/KeyboardMouse.h"
#include "Win/Thread/ComPtr.h"
#include "Win/Thread/CriticalSection.h"
#include "Win/Thread/Sync.h"
#include "Win/Thread/ThreadContextRecord.h"
#include "Win/Window/HwndHostThread.h"
#include "Win/Window/Window.h"
#include "d3d11/d3d11.h"

namespace Ostrel::Gx {

enum WindowMessage : UINT {
    kMessageAcknowledge = 1025,
    kMessageTargetResize = 1026,
    kMessagePassOn = 1027,
    kMessageFullscreenSwitch = 1028,
    kMessageAcknowledgeOnly = 1029,
    kMessageSetTitle = 1030,
    kMessageGetPosition = 1031,
    kMessageSetPosition = 1032,
    kMessageGetWindowSize = 1033,
    kMessageSetClientSize = 1034,
    kMessageShow = 1035,
    kMessageCursorAllowed = 1036,
    kMessageUpdateMinimized = 1037,
    kMessageSync = 1038,
};

enum RequestKind : std::uint32_t { kRequestPause = 0, kRequestResume = 1, kRequestResize = 2, kRequestCancel = 3 };

// The window thread's wait for a reply, at every call site.
inline constexpr DWORD kRequestTimeout = 500;
// The rendering thread's wait for the request that follows a pause: the window thread sends it
// (a resume, or a cancel once its own wait timed out) well within this, unless it has gone.
inline constexpr DWORD kSecondRequestTimeout = 2 * kRequestTimeout;

class Window_impl final : public Window, public FrameWindow {
public:
    explicit Window_impl(const CreateParams& params);
    ~Window_impl() override;

    // Creation steps 2 to 14, run by Window::Create after construction.
    void Initialise(const CreateParams& params);

    // Rendering thread: posts the message and returns once the window procedure has handled it,
    // serving requests meanwhile. Gives up when the native window is gone.
    void SendAndWait(UINT message, LPARAM lParam);
    // Window thread: true once the rendering thread replied with this request's serial; false
    // when the window is being destroyed or the time-out passed (a cancel is then left behind).
    // 0 milliseconds returns true at once.
    bool Request(RequestKind kind, DWORD milliseconds);
    // Rendering thread: takes the first request, waiting up to the time given; false when none.
    bool TakeRequest(DWORD milliseconds, RequestKind& kind, std::uint32_t& serial);
    void Reply(std::uint32_t serial);

    LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void UpdateCursorVisibility();

    HWND Handle() const { return m_native ? m_native->GetHandle() : nullptr; }
    const std::shared_ptr<Input::Queue>& InputQueue() const { return m_inputQueue; }
    IDXGISwapChain* SwapChain() const { return m_swapChain.Get(); }

    // FrameWindow.
    void Bind() override;
    void DrawLetterbox() override;
    bool MouseInside() const override { return m_latchedMouseInside; }
    bool HasMouseCallback() const override;
    void CallMouseCallback() override;
    void Present(UINT syncInterval) override;
    int ClientWidth() const override { return static_cast<int>(m_clientWidth.load()); }
    int ClientHeight() const override { return static_cast<int>(m_clientHeight.load()); }
    float RefreshRate() const override { return m_refreshRate; }

    // Window operations (Window.h).
    float WidthF() const { return m_clientWidthF.load(); }
    float HeightF() const { return m_clientHeightF.load(); }
    bool CloseRequested() const { return m_closeRequested; }
    bool Minimized() const { return m_minimized.load(); }
    bool Fullscreen() const;
    bool Foreground() const;
    bool Focused() const;
    bool Active() const;
    void SetAspect(float aspect) { m_aspect = aspect; }
    void SetMouse(const MouseCallback& callback);
    void ResizeBuffers();
    void ReadRefreshRate();
    bool SwitchFullscreen(int full, int width, int height);
    void SetClientSize(int width, int height);

private:
    struct Request_ {
        RequestKind kind;
        std::uint32_t serial;
    };

    void CreateNativeWindow(const CreateParams& params);
    void CreateViews(UINT width, UINT height);
    void ServeRequests();
    void ShowWindow();
    void SetClientSizeFields(int width, int height);
    void OnMouseMove(LPARAM lParam);
    void OnWindowPosChanging(WINDOWPOS& position);
    Input::Position PositionOf(LPARAM lParam) const;
    bool HandleUserMessage(UINT message, LPARAM lParam, LRESULT& result);

    // Creating thread.
    std::shared_ptr<ThreadContext> m_context;
    ThreadContextRecordRef m_record;
    std::shared_ptr<HwndHostThread> m_host;
    std::atomic<DWORD> m_windowThreadId{0};
    std::shared_ptr<Win::Window> m_native;
    CriticalSection m_stateLock;

    bool m_resizable;
    UserResizeFunction m_userResize;
    bool m_allowOddSizes;
    bool m_altEnterToggles;
    int m_fullscreenWidth;
    int m_fullscreenHeight;
    std::atomic<int> m_windowedWidth{0};
    std::atomic<int> m_windowedHeight{0};
    std::atomic<std::uint32_t> m_clientWidth{0};
    std::atomic<std::uint32_t> m_clientHeight{0};
    std::atomic<float> m_clientWidthF{0.0f};
    std::atomic<float> m_clientHeightF{0.0f};
    unsigned m_sizingEdges = 0;  // window thread: 1 left, 2 top, 4 right, 8 bottom

    Semaphore m_acknowledge;
    std::atomic<bool> m_targetResizeInProgress{false};
    std::atomic<bool> m_fullscreenSwitchInProgress{false};
    bool m_pausing = false;  // window thread: a pause handshake is under way
    HANDLE m_closing = nullptr;

    CriticalSection m_requestLock;
    std::deque<Request_> m_requests;
    Semaphore m_requestSemaphore;
    CriticalSection m_replyLock;
    std::deque<std::uint32_t> m_replies;
    Semaphore m_replySemaphore;
    std::uint32_t m_nextSerial = 0;  // window thread

    std::atomic<bool> m_altEnterPending{false};
    std::atomic<bool> m_restoreWindowedSize{false};

    ComPtr<IDXGISwapChain> m_swapChain;
    // The swap chain's state for the window thread, which must not call into the swap chain.
    std::atomic<bool> m_fullscreenNow{false};
    bool m_allowModeSwitch = false;
    float m_refreshRate = 0.0f;
    ComPtr<ID3D11Texture2D> m_depthTexture;
    ComPtr<ID3D11RenderTargetView> m_renderTargetView;
    ComPtr<ID3D11DepthStencilView> m_depthStencilView;

    bool m_closeRequested = false;
    std::atomic<bool> m_closePending{false};
    std::shared_ptr<Input::Queue> m_inputQueue;
    bool m_latchedMouseInside = false;
    std::atomic<bool> m_mouseInside{false};
    Input::Position m_latchedMousePosition = {0.0f, 0.0f};
    std::atomic<float> m_mouseX{0.0f};
    std::atomic<float> m_mouseY{0.0f};
    MouseCallback m_mouseCallback;
    bool m_systemCursorAllowed = true;  // window thread
    bool m_systemCursorShown = true;    // window thread
    std::atomic<bool> m_minimized{false};
    std::atomic<float> m_aspect{0.0f};
    bool m_attached = false;
};

}  // namespace Ostrel::Gx
