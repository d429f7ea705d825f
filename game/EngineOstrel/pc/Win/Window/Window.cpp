/*
 * Ties a C++ object to a native window, which is either of the engine's own class or of a named
 * class whose procedure is replaced. An engine-class window passes through three procedures:
 * FirstMessageProcedure picks up the creator's record, CreationProcedure serves the rest of
 * CreateWindowExW, and MainProcedure takes over once the object pointer is in the extra memory. A
 * subclassed window finds its object through a window property instead. Both kinds end in Deliver,
 * which calls the handler. The destructor installs a detached procedure first, so the handler
 * hears nothing of that destruction.
 */
#include "Win/Window/Window.h"

#include "Win/Os/Exception.h"
#include "Win/Os/Utf.h"
#include "Win/Thread/CriticalSection.h"
#include "Win/Window/ClassRegistration.h"
#include "kernel32/error.h"
#include "user32/message.h"
#include "user32/window.h"

namespace Ostrel::Win {

// On the creating thread's stack while CreateWindowExW runs.
struct Window::CreationRecord {
    std::shared_ptr<Window> object;
    const CreationHandler* creationHandler;
};

// Made with the first live window and destroyed with the last; it owns the engine's class.
struct WindowClassRegistry {
    WindowClassRegistry();
    ~WindowClassRegistry();

    // Held from just before CreateWindowExW until the new window's first message, so that
    // creations of engine-class windows happen strictly one at a time.
    CriticalSection creationLock;
    // Set together under creationLock and cleared together. They point into the stack of the
    // thread that is creating a window, and let FirstMessageProcedure unlock a lock object that is
    // local to CreateOwnClass.
    CriticalSection::Lock* pendingLock = nullptr;
    void* pendingRecord = nullptr;
    ATOM atom = 0;
};

namespace {

const WCHAR kOwnedProperty[] = u"OstrelWindow_Owned";

SingletonStorage<WindowClassRegistry> s_registryStorage;
constinit SingletonHolder<WindowClassRegistry> s_registry{s_registryStorage};

// Negative values select the system default, so a window cannot be created at a negative position:
// x = -5 becomes CW_USEDEFAULT, while 0 stays 0.
int OrDefault(std::int32_t value)
{
    return value < 0 ? CW_USEDEFAULT : value;
}

}  // namespace

WindowClassRegistry::WindowClassRegistry()
    : atom(RegisterUniquelyNamedClass("OstrelWindow%08x", &Window::FirstMessageProcedure))
{
}

// Window objects keep the registry alive through m_registry, and their destructor calls Destroy
// before that member goes, so windows are destroyed ahead of their class.
WindowClassRegistry::~WindowClassRegistry()
{
    UnregisterClassW(MAKEINTATOM(atom), nullptr);
}

Window::Window(Passkey) {}

std::shared_ptr<Window> Window::Create(const CreateParams& params)
{
    return params.className.empty() ? CreateOwnClass(params) : CreateSubclassed(params);
}

std::shared_ptr<Window> Window::CreateOwnClass(const CreateParams& params)
{
    auto registry = s_registry.Get();
    auto object = std::make_shared<Window>(Passkey{});
    object->m_self = object;
    object->m_kind = kEngineClass;
    object->m_handler = params.handler;
    object->m_previous = DefWindowProcW;
    // Bound before the handle is moved from; from here on the object's m_registry keeps the
    // registry alive.
    WindowClassRegistry& classes = *registry;
    object->m_registry = std::move(registry);

    CreationRecord record{object, &params.creationHandler};
    WideBuffer titleBuffer;
    WCHAR titleInline[256];
    const WCHAR* title = Utf8ToUtf16(titleBuffer, params.title.c_str(), kNoLimit, titleInline, 256, nullptr);

    // Held into CreateWindowExW, which sends the first message on this same thread;
    // FirstMessageProcedure unlocks it there. After that another creation may begin, even from
    // this window's creation handler.
    CriticalSection::Lock lock(classes.creationLock);
    classes.pendingLock = &lock;
    classes.pendingRecord = &record;
    HWND window = CreateWindowExW(params.exStyle, MAKEINTATOM(classes.atom), title, params.style, OrDefault(params.x),
                                  OrDefault(params.y), OrDefault(params.width), OrDefault(params.height), params.parent,
                                  params.menu, params.instance, params.param);
    if (window == nullptr) {
        // The first message may never have come: nothing may keep pointing at this stack.
        if (classes.pendingRecord == &record) {
            // Any other value is left alone: null means that the first message took the record,
            // and a different record belongs to a later creation.
            classes.pendingRecord = nullptr;
            classes.pendingLock = nullptr;
        }
        // The first message may have stored a handle that is now dead; clearing it keeps the
        // destructor from using it.
        object->m_handle = nullptr;
        Throw("CreateWindowEx() failed");
    }
    SetLastError(0);
    // Until now the extra memory held the CreationRecord. The object pointer must replace it
    // before MainProcedure is installed, because that procedure reads the same slot as a Window.
    SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(object.get()));
    SetLastError(0);
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MainProcedure));
    lock.Unlock();
    return object;
}

std::shared_ptr<Window> Window::CreateSubclassed(const CreateParams& params)
{
    auto registry = s_registry.Get();
    WideBuffer classBuffer;
    WCHAR classInline[64];
    const WCHAR* className = Utf8ToUtf16(classBuffer, params.className.c_str(), kNoLimit, classInline, 64, nullptr);
    WideBuffer titleBuffer;
    WCHAR titleInline[256];
    const WCHAR* title = Utf8ToUtf16(titleBuffer, params.title.c_str(), kNoLimit, titleInline, 256, nullptr);
    // Messages sent during this call go to the named class's own procedure; the handler sees only
    // those that come after the replacement below.
    HWND window = CreateWindowExW(params.exStyle, className, title, params.style, OrDefault(params.x),
                                  OrDefault(params.y), OrDefault(params.width), OrDefault(params.height), params.parent,
                                  params.menu, params.instance, params.param);
    if (window == nullptr)
        Throw("CreateWindowEx() failed");

    auto object = std::make_shared<Window>(Passkey{});
    object->m_registry = std::move(registry);
    // Comes before the procedure is replaced, since SubclassProcedure finds the object through
    // this property.
    if (!SetPropW(window, kOwnedProperty, object.get())) {
        // The object does not know the handle yet, so its destructor would not destroy the window.
        DestroyWindow(window);
        Throw("SetProp() failed");
    }
    object->m_handle = window;
    object->m_self = object;
    object->m_kind = kSubclassed;
    object->m_handler = params.handler;
    // The last error is cleared so that a null result can be told from a failure.
    SetLastError(0);
    object->m_previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProcedure)));
    if (GetLastError() != 0)
        Throw("::SetWindowLongPtr() failed");
    return object;
}

Window::~Window()
{
    // Detaching comes first, so that the messages DestroyWindow sends do not go through Deliver.
    // The members outlive this body, which lets DetachedSubclassProcedure still read m_previous.
    try {
        if (m_handle != nullptr) {
            SetLastError(0);
            const WNDPROC detached = m_kind == kEngineClass ? &DetachedProcedure : &DetachedSubclassProcedure;
            SetWindowLongPtrW(m_handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(detached));
        }
        Destroy();
    } catch (...) {
    }
}

LRESULT Window::FirstMessageProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto registry = s_registry.TryGet();
    // With no creation pending there is no object to bind to the window.
    if (!registry || registry->pendingRecord == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    auto* record = static_cast<CreationRecord*>(registry->pendingRecord);
    CriticalSection::Lock* creatorLock = registry->pendingLock;
    // Cleared before the unlock, since afterwards both fields may already belong to the next
    // creation.
    registry->pendingRecord = nullptr;
    registry->pendingLock = nullptr;
    creatorLock->Unlock();

    SetLastError(0);
    // The record stays valid for CreationProcedure because CreateWindowExW is still running above
    // it on the creator's stack.
    SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(record));
    if (GetLastError() != 0)
        Throw("::SetWindowLongPtr() failed");
    // Set this early so that a creation handler can use the object before CreateWindowExW returns.
    record->object->m_handle = window;
    SetLastError(0);
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CreationProcedure));
    if (GetLastError() != 0)
        Throw("::SetWindowLongPtr() failed");
    // The new procedure applies only from the next message on, so this one is passed along by
    // hand.
    return CreationProcedure(window, message, wParam, lParam);
}

// Calls the creation handler with the raw window handle; m_handler is not used until MainProcedure
// is installed. Without a creation handler the messages get default handling.
LRESULT Window::CreationProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* record = reinterpret_cast<CreationRecord*>(GetWindowLongPtrW(window, 0));
    if (record != nullptr && *record->creationHandler)
        return (*record->creationHandler)(window, message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Window::Deliver(Window* object, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The strong reference keeps the object alive while its handler runs, even when the
    // handler lets go of the last other reference.
    std::shared_ptr<Window> self = object != nullptr ? object->m_self.lock() : nullptr;
    if (self && self->m_handler)
        return self->m_handler(self, message, wParam, lParam);
    // Reached when there is no handler or the last reference is already gone. A subclassed window
    // must then fall back to its class's own procedure, not to the default one.
    if (object != nullptr && object->m_kind == kSubclassed)
        return CallWindowProcW(object->m_previous, window, message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Window::MainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Deliver(reinterpret_cast<Window*>(GetWindowLongPtrW(window, 0)), window, message, wParam, lParam);
}

LRESULT Window::SubclassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Deliver(static_cast<Window*>(GetPropW(window, kOwnedProperty)), window, message, wParam, lParam);
}

LRESULT Window::DetachedProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Window::DetachedSubclassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* object = static_cast<Window*>(GetPropW(window, kOwnedProperty));
    return CallWindowProcW(object != nullptr ? object->m_previous : nullptr, window, message, wParam, lParam);
}

// Lets a handler pass a message on for either kind of window: m_previous is DefWindowProcW for the
// engine's class and the replaced procedure for a subclassed window.
LRESULT Window::CallOriginalProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcW(m_previous, m_handle, message, wParam, lParam);
}

LRESULT Window::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendMessageW(m_handle, message, wParam, lParam);
}

// Returns without waiting for the message to be handled, unlike SendMessage.
void Window::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!PostMessageW(m_handle, message, wParam, lParam))
        ThrowFormat("PostMessageW() failed.  %s\n", LastErrorText().c_str());
}

void Window::GetWindowSize(int* width, int* height)
{
    RECT rect = {};
    GetWindowRect(m_handle, &rect);
    if (width != nullptr)
        *width = rect.right - rect.left;
    if (height != nullptr)
        *height = rect.bottom - rect.top;
}

void Window::GetClientSize(int* width, int* height)
{
    RECT rect = {};
    GetClientRect(m_handle, &rect);
    if (width != nullptr)
        *width = rect.right - rect.left;
    if (height != nullptr)
        *height = rect.bottom - rect.top;
}

// Adds the window's present frame, measured as outer size minus client size. With 816 x 639
// outside and 800 x 600 inside, the frame is 16 x 39, so a request for 1024 x 768 becomes 1040 x
// 807.
void Window::ClientToWindowSize(int& width, int& height)
{
    int outerWidth = 0;
    int outerHeight = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    GetWindowSize(&outerWidth, &outerHeight);
    GetClientSize(&clientWidth, &clientHeight);
    width += outerWidth - clientWidth;
    height += outerHeight - clientHeight;
}

// The window rectangle is in screen coordinates and is mapped to the parent's client area. A child
// at screen (130, 250) whose parent's client area starts at (100, 200) gives (30, 50); without a
// parent the values stay as they are.
void Window::GetPosition(int& x, int& y)
{
    RECT rect = {};
    GetWindowRect(m_handle, &rect);
    POINT corner = {rect.left, rect.top};
    MapWindowPoints(nullptr, GetParent(m_handle), &corner, 1);
    x = corner.x;
    y = corner.y;
}

void Window::SetClientSize(int width, int height)
{
    // Turns the local copies into the outer size, which is what SetWindowPos expects.
    ClientToWindowSize(width, height);
    if (!SetWindowPos(m_handle, nullptr, 0, 0, width, height,
                      SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER))
        ThrowFormat("SetWindowPos() failed.  %s\n", LastErrorText().c_str());
}

void Window::SetPosition(int x, int y)
{
    if (!SetWindowPos(m_handle, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER))
        ThrowFormat("SetWindowPos() failed.  %s\n", LastErrorText().c_str());
}

void Window::SetTitle(const std::string& title)
{
    WideBuffer buffer;
    WCHAR inlineTitle[512];
    SetWindowTextW(m_handle, Utf8ToUtf16(buffer, title.c_str(), kNoLimit, inlineTitle, 512, nullptr));
}

// Must run on the thread that created the window, as DestroyWindow requires. Clearing the handle
// makes a later call, such as the destructor's, do nothing.
void Window::Destroy()
{
    if (m_handle != nullptr) {
        DestroyWindow(m_handle);
        m_handle = nullptr;
    }
}

ATOM Window::EngineClassAtom()
{
    // Looks the registry up without creating it, so asking for the atom does not register the
    // class.
    auto registry = s_registry.TryGet();
    return registry ? registry->atom : 0;
}

}  // namespace Ostrel::Win
