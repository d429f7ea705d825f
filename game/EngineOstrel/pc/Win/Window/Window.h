#pragma once
// The engine's object for one native window. It creates the window, either of the engine's own
// class (registered under a generated name while any such object lives) or of another class,
// which it then subclasses; every message of the window goes to the handler held in the object.
// A window belongs to the thread that created it: every operation but PostMessage and
// SendMessage is called on that thread, and so is the destructor.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Ostrel/core/SingletonHolder.h"
#include "user32/types.h"

namespace Ostrel::Win {

struct WindowClassRegistry;

class Window {
    struct Passkey {};

public:
    using Handler =
        std::function<LRESULT(const std::shared_ptr<Window>& window, UINT message, WPARAM wParam, LPARAM lParam)>;
    using CreationHandler = std::function<LRESULT(HWND window, UINT message, WPARAM wParam, LPARAM lParam)>;

    struct CreateParams {
        std::uint32_t style = 0;
        std::uint32_t exStyle = 0;
        std::string className;  // empty: the engine's own class
        std::string title;
        // A negative value becomes CW_USEDEFAULT.
        std::int32_t x = -1;
        std::int32_t y = -1;
        std::int32_t width = -1;
        std::int32_t height = -1;
        HWND parent = nullptr;
        HMENU menu = nullptr;
        HINSTANCE instance = nullptr;
        void* param = nullptr;
        // Gets the messages an engine-class window receives while CreateWindowExW is still
        // running (WM_NCCREATE, WM_CREATE and the like); empty: DefWindowProcW.
        CreationHandler creationHandler;
        Handler handler;
    };

    // Throws Ostrel::Exception "CreateWindowEx() failed", "SetProp() failed" or
    // "::SetWindowLongPtr() failed".
    static std::shared_ptr<Window> Create(const CreateParams& params);

    explicit Window(Passkey);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HWND GetHandle() const { return m_handle; }
    void SetHandler(const Handler& handler) { m_handler = handler; }
    // The procedure the window had before the engine's: DefWindowProcW or the class's own.
    LRESULT CallOriginalProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT SendMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Throws "PostMessageW() failed.  %s\n".
    void PostMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // Either output may be null.
    void GetWindowSize(int* width, int* height);
    void GetClientSize(int* width, int* height);
    // Adds the window's current frame to a client size.
    void ClientToWindowSize(int& width, int& height);
    // The top-left corner in the client coordinates of the parent (the screen's for a
    // top-level window).
    void GetPosition(int& x, int& y);
    // Both throw "SetWindowPos() failed.  %s\n".
    void SetClientSize(int width, int height);
    void SetPosition(int x, int y);
    void SetTitle(const std::string& title);
    // Destroys the window, when there is one.
    void Destroy();

    // The atom of the engine's window class while it is registered, else 0.
    static ATOM EngineClassAtom();

private:
    friend struct WindowClassRegistry;
    struct CreationRecord;
    enum Kind { kEngineClass = 0, kSubclassed = 1 };

    static std::shared_ptr<Window> CreateOwnClass(const CreateParams& params);
    static std::shared_ptr<Window> CreateSubclassed(const CreateParams& params);
    static LRESULT FirstMessageProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CreationProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT MainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT SubclassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT DetachedProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT DetachedSubclassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT Deliver(Window* object, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_handle = nullptr;
    std::weak_ptr<Window> m_self;
    Kind m_kind = kEngineClass;
    Handler m_handler;
    WNDPROC m_previous = nullptr;
    // Declared last so that it is released first, before the handler and the weak reference.
    SingletonHolder<WindowClassRegistry>::Handle m_registry;
};

}  // namespace Ostrel::Win
