/*
 * Creates and destroys windows and gives access to their extra words, properties and title. A
 * window enters the manager's table before its first message, because procedures are reached
 * through the handle, and leaves it only after WM_NCDESTROY. The table and the window records are
 * read and changed under the manager's lock, which is released around each call to a procedure.
 * Such a call may destroy the window, so the creation path looks the handle up again afterwards
 * instead of relying on the record it still holds.
 */
#include <unistd.h>

#include <cstring>

#include "kernel32/error.h"
#include "user32/geometry.h"
#include "user32/message.h"
#include "user32/sdl_backing.h"
#include "user32/size_limits.h"
#include "user32/state.h"
#include "user32/window.h"

using namespace platform::user32;

namespace {

constexpr DWORD ERROR_TLW_WITH_WSCHILD = 1406;

// Where and how large a new window is; CW_USEDEFAULT gives an overlapped window three
// quarters of the work area, centred, and other windows nothing.
RECT InitialRect(bool overlapped, int x, int y, int width, int height)
{
    // For a work area of 1920 by 1040 at the origin, an overlapped window with all defaults is
    // 1440 by 780 at (240, 130).
    const RECT work = WorkArea();
    const int workWidth = work.right - work.left;
    const int workHeight = work.bottom - work.top;
    int w = 0;
    int h = 0;
    // A default width makes the height default too, whatever was passed for it; negative sizes
    // become 0.
    if (width == CW_USEDEFAULT) {
        if (overlapped) {
            w = workWidth * 3 / 4;
            h = workHeight * 3 / 4;
        }
    } else {
        w = width > 0 ? width : 0;
        h = height == CW_USEDEFAULT ? (overlapped ? workHeight * 3 / 4 : 0) : (height > 0 ? height : 0);
    }
    const int defaultX = overlapped ? work.left + (workWidth - w) / 2 : 0;
    const int defaultY = overlapped ? work.top + (workHeight - h) / 2 : 0;
    const int left = x == CW_USEDEFAULT ? defaultX : x;
    // A default x overrides y as well, while a default y alone leaves x as given.
    const int top = x == CW_USEDEFAULT || y == CW_USEDEFAULT ? defaultY : y;
    return RECT{left, top, left + w, top + h};
}

// Takes the window out of every table in one locked step, then tears down its SDL side with the
// lock released. It sends no messages; callers have sent WM_NCDESTROY by then. A handle already
// gone is ignored.
void RemoveWindow(ThreadState& self, HWND handle)
{
    std::shared_ptr<Window> window;
    {
        Manager& manager = TheManager();
        std::lock_guard<std::mutex> guard(manager.lock);
        auto it = manager.windows.find(handle);
        if (it == manager.windows.end())
            return;
        // This reference keeps the record alive for DestroyBacking once the table has dropped it.
        window = it->second;
        manager.windows.erase(it);
        // UnregisterClassW refuses a class while this count is above 0, so it has to match the
        // increment in CreateWindowExW.
        window->windowClass->windows -= 1;
        ForgetActivation(*window->owner, handle);
        if (window->sdlId != 0)
            manager.sdlWindows.erase(window->sdlId);
    }
    DestroyBacking(*window);
    ReleaseVideo(self);
}

// The pointer-sized extra word at a byte offset, or null with ERROR_INVALID_INDEX when it does
// not lie wholly inside the window's extra bytes.
unsigned char* ExtraWord(Window& window, int index)
{
    // With 16 extra bytes and an 8-byte word, index 8 fits and 9 does not. The index must be 0 or
    // more, since a negative one would wrap round in the unsigned sum; both callers check that
    // first.
    if (static_cast<std::size_t>(index) + sizeof(LONG_PTR) > window.extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return nullptr;
    }
    return window.extra.data() + index;
}

}  // namespace

// Checks the arguments, registers the window, settles its size, and then sends WM_NCCREATE,
// WM_CREATE, WM_SIZE and WM_MOVE in that order before showing it. Returns null when a check fails,
// when a procedure refuses the window, or when the window is gone by the end.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    auto self = CurrentThread();
    if (className == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto windowClass = FindClass(className);
    if (!windowClass)
        return nullptr;
    const bool messageOnly = parent == HWND_MESSAGE;
    HWND realParent = messageOnly ? nullptr : parent;
    if (realParent != nullptr && !FindWindow(realParent))
        return nullptr;
    // A child needs a real parent or HWND_MESSAGE.
    if ((style & WS_CHILD) && realParent == nullptr && !messageOnly) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }
    const bool topLevel = !messageOnly && !(style & WS_CHILD);
    const bool overlapped = topLevel && !(style & WS_POPUP);
    if (overlapped)
        style |= WS_CAPTION;  // an overlapped window always has a caption
    // Only top-level windows get an SDL window; children and message-only windows live in the
    // manager's records alone.
    const bool backed = topLevel && ClaimVideo(*self);

    auto window = std::make_shared<Window>();
    window->windowClass = windowClass;
    window->owner = self;
    window->procedure = windowClass->procedure;
    // The window starts hidden whatever was asked; the local style keeps WS_VISIBLE for the create
    // record and for the final step that shows it.
    window->style = style & ~WS_VISIBLE;
    window->exStyle = exStyle;
    window->parent = realParent;
    window->messageOnly = messageOnly;
    window->rect = InitialRect(overlapped, x, y, width, height);
    window->title = windowName != nullptr ? std::u16string(windowName) : std::u16string();
    window->extra.assign(static_cast<std::size_t>(windowClass->windowExtra), 0);
    HWND handle = nullptr;
    {
        Manager& manager = TheManager();
        std::lock_guard<std::mutex> guard(manager.lock);
        // Handles count up in steps of 0x10 from 0x10000, so the first is 0x10010 and a destroyed
        // window's number is not handed out to the next one.
        manager.lastHandle += 0x10;
        handle = reinterpret_cast<HWND>(manager.lastHandle);
        window->handle = handle;
        manager.windows.emplace(handle, window);
        windowClass->windows += 1;
    }
    // The limits come first, and shape the size every later message sees.
    const std::optional<MINMAXINFO> limits = QuerySizeLimits(handle);
    if (limits) {
        std::lock_guard<std::mutex> guard(TheManager().lock);
        // These hide the parameters of the same name, which may still be CW_USEDEFAULT; the
        // rectangle holds the real size.
        LONG width = window->rect.right - window->rect.left;
        LONG height = window->rect.bottom - window->rect.top;
        ClampToSizeLimits(*limits, width, height, false);
        // Left and top stay put, so the limits move only the right and bottom edges.
        window->rect.right = window->rect.left + width;
        window->rect.bottom = window->rect.top + height;
    }
    if (backed) {
        CreateBacking(*window);
        if (limits)
            ApplyBackingSizeLimits(*window, *limits);
    }

    // Reports the size after the limits were applied, but the parent as the caller gave it,
    // HWND_MESSAGE included.
    CREATESTRUCTW create = {param,
                            instance,
                            menu,
                            parent,
                            static_cast<int>(window->rect.bottom - window->rect.top),
                            static_cast<int>(window->rect.right - window->rect.left),
                            static_cast<int>(window->rect.top),
                            static_cast<int>(window->rect.left),
                            static_cast<LONG>(style),
                            windowName,
                            className,
                            exStyle};
    // A window refused this early gets WM_NCDESTROY but no WM_DESTROY, as it never saw WM_CREATE.
    if (!CallProcedure(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        CallProcedure(handle, WM_NCDESTROY, 0, 0);
        RemoveWindow(*self, handle);
        return nullptr;
    }
    // From here on a refusal takes the full path, so the procedure sees WM_DESTROY too and any
    // children made meanwhile go as well.
    if (CallProcedure(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    LPARAM size = 0;
    LPARAM origin = 0;
    {
        std::lock_guard<std::mutex> guard(TheManager().lock);
        // The WM_CREATE handler may have destroyed the window.
        auto created = FindWindowLocked(handle);
        if (!created)
            return nullptr;
        size = MAKELPARAM(ClientWidth(*created), ClientHeight(*created));
        // A child reports its place relative to the parent's client area: with the parent's at
        // (100, 80) and its own at (130, 90), WM_MOVE carries (30, 10). Other windows report
        // screen coordinates.
        const POINT parentOrigin = IsChild(*created) ? ClientOriginLocked(created->parent) : POINT{0, 0};
        const POINT clientOrigin = ClientOriginLocked(handle);
        origin = MAKELPARAM(clientOrigin.x - parentOrigin.x, clientOrigin.y - parentOrigin.y);
    }
    // The client width sits in the low word and the height in the high one: 1440 by 780 is
    // 0x030C05A0.
    CallProcedure(handle, WM_SIZE, SIZE_RESTORED, size);
    CallProcedure(handle, WM_MOVE, 0, origin);
    // Either of the last two messages may have ended the window, hence the check here and again on
    // return.
    if ((style & WS_VISIBLE) && IsWindow(handle))
        ChangePosition(
            handle, PositionChange{nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER, {}});
    return IsWindow(handle) ? handle : nullptr;
}

// Only the owner thread may destroy a window. WM_DESTROY reaches the parent before its children,
// and WM_NCDESTROY after them.
BOOL DestroyWindow(HWND handle)
{
    auto self = CurrentThread();
    std::vector<HWND> children;
    {
        Manager& manager = TheManager();
        std::lock_guard<std::mutex> guard(manager.lock);
        auto window = FindWindowLocked(handle);
        if (!window)
            return FALSE;
        if (window->owner != self) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // A handler that calls DestroyWindow on the same window again gets TRUE at once instead of
        // recursing.
        if (window->destroying)
            return TRUE;
        window->destroying = true;
    }
    CallProcedure(handle, WM_DESTROY, 0, 0);
    {
        Manager& manager = TheManager();
        std::lock_guard<std::mutex> guard(manager.lock);
        // Collected after WM_DESTROY, so children its handler made or removed are counted rightly.
        // Handles are copied out because destroying a child changes the table. Children owned by
        // other threads are passed over.
        for (auto& entry : manager.windows)
            if (entry.second->parent == handle && entry.second->owner == self)
                children.push_back(entry.first);
    }
    for (HWND child : children)
        DestroyWindow(child);
    CallProcedure(handle, WM_NCDESTROY, 0, 0);
    RemoveWindow(*self, handle);
    return TRUE;
}

// Takes the lock, which is not recursive, so it must not be called with the lock held. A window
// being destroyed still counts until RemoveWindow drops it.
BOOL IsWindow(HWND handle)
{
    std::lock_guard<std::mutex> guard(TheManager().lock);
    return TheManager().windows.count(handle) != 0 ? TRUE : FALSE;
}

// A 0 may be the stored value or a failure; only the last error tells them apart.
LONG_PTR GetWindowLongPtrW(HWND handle, int index)
{
    std::lock_guard<std::mutex> guard(TheManager().lock);
    auto window = FindWindowLocked(handle);
    if (!window)
        return 0;
    if (index >= 0) {
        unsigned char* word = ExtraWord(*window, index);
        LONG_PTR value = 0;
        // Copied bytewise because the offset need not be aligned for a LONG_PTR.
        if (word != nullptr)
            std::memcpy(&value, word, sizeof value);
        return value;
    }
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(window->procedure);
    case GWL_STYLE:
        return static_cast<LONG_PTR>(window->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(window->exStyle);
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

// Returns the value it replaced. Among the negative indices only GWLP_WNDPROC can be set.
LONG_PTR SetWindowLongPtrW(HWND handle, int index, LONG_PTR value)
{
    std::lock_guard<std::mutex> guard(TheManager().lock);
    auto window = FindWindowLocked(handle);
    if (!window)
        return 0;
    if (index >= 0) {
        unsigned char* word = ExtraWord(*window, index);
        LONG_PTR previous = 0;
        if (word != nullptr) {
            std::memcpy(&previous, word, sizeof previous);
            std::memcpy(word, &value, sizeof value);
        }
        return previous;
    }
    if (index == GWLP_WNDPROC) {
        if (value == 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        // The caller needs the old procedure to pass messages on through CallWindowProcW.
        const WNDPROC previous = window->procedure;
        window->procedure = reinterpret_cast<WNDPROC>(value);
        return reinterpret_cast<LONG_PTR>(previous);
    }
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
}

BOOL SetPropW(HWND handle, LPCWSTR name, HANDLE data)
{
    std::lock_guard<std::mutex> guard(TheManager().lock);
    auto window = FindWindowLocked(handle);
    if (!window)
        return FALSE;
    if (name == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A name that differs only in case replaces the earlier value.
    window->properties[FoldName(name)] = data;
    return TRUE;
}

// Null means either that the property is missing or that null was stored.
HANDLE GetPropW(HWND handle, LPCWSTR name)
{
    std::lock_guard<std::mutex> guard(TheManager().lock);
    auto window = FindWindowLocked(handle);
    if (!window || name == nullptr)
        return nullptr;
    auto it = window->properties.find(FoldName(name));
    return it == window->properties.end() ? nullptr : it->second;
}

HANDLE RemovePropW(HWND handle, LPCWSTR name)
{
    std::lock_guard<std::mutex> guard(TheManager().lock);
    auto window = FindWindowLocked(handle);
    if (!window || name == nullptr)
        return nullptr;
    auto it = window->properties.find(FoldName(name));
    if (it == window->properties.end())
        return nullptr;
    HANDLE data = it->second;
    window->properties.erase(it);
    return data;
}

LRESULT CallWindowProcW(WNDPROC procedure, HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    return procedure != nullptr ? procedure(handle, message, wParam, lParam) : 0;
}

BOOL SetWindowTextW(HWND handle, LPCWSTR text)
{
    if (!IsWindow(handle)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Sent without the lock, since it may run a procedure; the text pointer travels in lParam.
    return SendMessageW(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
}

DWORD GetWindowThreadProcessId(HWND handle, DWORD* processId)
{
    std::lock_guard<std::mutex> guard(TheManager().lock);
    auto window = FindWindowLocked(handle);
    if (!window)
        return 0;
    // Every window in the table belongs to this process, so its own id is the answer; for an
    // unknown handle the output is left untouched.
    if (processId != nullptr)
        *processId = static_cast<DWORD>(getpid());
    return window->owner->id;
}
