#pragma once
// The window the engine renders into: a native window living on a window-host thread of its
// own, with a swap chain, the views of its back buffer and depth buffer, an input queue fed by
// its window procedure, an optional software-cursor callback and an aspect ratio kept by
// letterbox bars. The thread that creates a window is its rendering thread: it alone binds,
// presents, resizes and destroys it. The game's one window is the main window.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Win/Math/Matrix.h"

namespace Ostrel::Gx {

class Window {
public:
    struct UserResizeContext {
        std::uint32_t width;
        std::uint32_t height;
        // The function may rewrite the two proposed values.
        std::uint32_t proposedWidth;
        std::uint32_t proposedHeight;
        bool horizontal;  // the left or right edge is being dragged
        bool vertical;    // the top or bottom edge is being dragged
    };
    using UserResizeFunction = std::function<void(UserResizeContext*)>;
    using MouseCallback = std::function<void(const Matrix<1, 2, float>& position)>;

    static constexpr std::int32_t kDefaultPosition = static_cast<std::int32_t>(0x80000000u);

    struct CreateParams {
        std::string title;
        std::int32_t x = kDefaultPosition;
        std::int32_t y = kDefaultPosition;
        std::int32_t width = -1;  // client size; -1: the system default
        std::int32_t height = -1;
        std::int32_t fullscreenWidth = -1;  // -1 or 0: the desktop mode
        std::int32_t fullscreenHeight = -1;
        bool startFullscreen = false;
        bool altEnterToggles = false;
        bool resizable = true;
        UserResizeFunction userResize;
        bool allowOddSizes = false;
    };

    // On the calling thread, which becomes the window's rendering thread.
    static std::shared_ptr<Window> Create(const CreateParams& params);

    virtual ~Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    float GetWidthF() const;
    float GetHeightF() const;
    // Latched by the last present: the user has asked to close the window.
    bool IsCloseRequested() const;
    bool IsMinimized() const;
    bool IsFullscreen() const;
    bool IsForeground() const;
    bool HasFocus() const;
    bool IsActive() const;
    // Width / height kept by the letterbox bars; 0 turns them off.
    void SetAspectRatio(float aspect);
    // Empty removes the callback and brings the system cursor back.
    void SetMouseCallback(const MouseCallback& callback);

    // The thread's render target, viewport and pixel projection become this window's.
    void Bind();
    void DrawLetterbox();
    void Present(unsigned interval);
    void ResizeBuffersIfNeeded();
    void UpdateRefreshRate();
    // full 1: full screen with a width x height mode (-1 or 0: the desktop mode); full 0: a
    // window. False when the switch is not possible now.
    bool SetFullscreen(int full, int width, int height);
    void SetClientSizeIfWindowed(int width, int height);

protected:
    Window() = default;
};

struct MainWindowParams {
    std::string title;
    std::int32_t x = Window::kDefaultPosition;
    std::int32_t y = Window::kDefaultPosition;
    std::int32_t width = -1;
    std::int32_t height = -1;
    std::int32_t fullscreenWidth = -1;
    std::int32_t fullscreenHeight = -1;
    std::uint8_t startFullscreen = 0;
    std::uint8_t resizable = 1;
    float aspect = 0.0f;
    std::uint8_t altEnterToggles = 0;
};

// Creates the main window, installs its begin-of-frame and late frame functions and raises the
// calling thread to time-critical priority.
std::shared_ptr<Window> CreateMainWindow(const MainWindowParams& params);
// Empty before the main window exists; never makes the main-window record.
std::shared_ptr<Window> GetMainWindow();

// The main window's user-resize function: keeps the aspect, snaps to the size it was made at
// within 32 pixels and keeps at least 128 pixels on the shorter side.
void KeepAspectOnResize(std::uint32_t snapWidth, std::uint32_t snapHeight, float aspect,
                        Window::UserResizeContext* context);

// Bit 0 Shift, bit 1 Ctrl, bit 2 Alt, as GetKeyState has them now.
std::uint32_t GetModifierKeys();

Matrix<4, 4, float> MakePerspective(float nearZ, float farZ, float fieldOfView, float aspect);

// One letterbox bar: its centre in pixels from the client centre (y up) and its size. Half of
// each bar lies outside the client area; the visible halves border the centred content.
struct LetterboxBar {
    float x, y, width, height;
};
// The two bars of a width x height client area at an aspect (width / height) above 0: above and
// below when the area is too tall, left and right otherwise (zero wide at the exact aspect).
void GetLetterboxBars(float width, float height, float aspect, LetterboxBar bars[2]);

}  // namespace Ostrel::Gx
