/*
 * Drives real windows through the Window wrapper and compares the results with what the Win32
 * calls report. A window is made from CreateParams, whose creation handler sees the messages sent
 * while it is being created and whose message handler sees the later ones; whatever the message
 * handler does not answer it passes on with CallOriginalProc. The tests follow messages along that
 * path, then check geometry, error texts, subclassed controls, lifetime and creation from two
 * threads. Handlers capture test locals by reference, so those locals are declared before the
 * window that uses them.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "Win/Os/Exception.h"
#include "Win/Window/Window.h"
#include "kernel32/error.h"
#include "user32/message.h"
#include "user32/window.h"

using Ostrel::Win::Window;

namespace {

// One message and which of the two handlers received it: true for the creation handler, false for
// the message handler.
struct Seen {
    UINT message;
    bool duringCreation;
};

// Collects what reached the creation handler and the message handler of one window.
struct Trace {
    std::vector<Seen> seen;
    Window* object = nullptr;

    // Both lambdas capture this, so a Trace has to stay in place and outlive the windows made from
    // its parameters. Windows may share one Trace, and their messages then land in the same list.
    Window::CreateParams Params(DWORD style = WS_OVERLAPPEDWINDOW)
    {
        Window::CreateParams params;
        params.style = style;
        // The escaped bytes are the UTF-8 form of an e with circumflex, which makes the title go
        // beyond ASCII.
        params.title = "Fen\xC3\xAAtre";
        params.x = 30;
        params.y = 40;
        params.width = 300;
        params.height = 200;
        params.creationHandler = [this](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
            seen.push_back({message, true});
            return DefWindowProcW(window, message, wParam, lParam);
        };
        params.handler = [this](const std::shared_ptr<Window>& window, UINT message, WPARAM wParam, LPARAM lParam) {
            seen.push_back({message, false});
            object = window.get();
            // Answered without the original procedure, so the result proves that this handler ran:
            // 21 sent as wParam comes back as 42.
            if (message == WM_USER)
                return LRESULT(wParam * 2);
            return window->CallOriginalProc(message, wParam, lParam);
        };
        return params;
    }
};

TEST(NativeWindow, CreationMessagesReachTheCreationHandlerAndLaterOnesTheMessageHandler)
{
    Trace trace;
    auto window = Window::Create(trace.Params());
    ASSERT_NE(window->GetHandle(), nullptr);
    // The size limits are asked for first, as the system does for an overlapped window.
    ASSERT_GE(trace.seen.size(), 3u);
    EXPECT_EQ(trace.seen[0].message, WM_GETMINMAXINFO);
    EXPECT_EQ(trace.seen[1].message, WM_NCCREATE);
    EXPECT_EQ(trace.seen[2].message, WM_CREATE);
    for (const Seen& seen : trace.seen)
        EXPECT_TRUE(seen.duringCreation) << seen.message;

    // Drops the creation messages, so that the count of 1 below covers the sent message alone.
    trace.seen.clear();
    EXPECT_EQ(window->SendMessage(WM_USER, 21, 0), 42);
    ASSERT_EQ(trace.seen.size(), 1u);
    EXPECT_FALSE(trace.seen[0].duringCreation);
    EXPECT_EQ(trace.object, window.get());

    // Replacing the handler with an empty one leaves the default procedure.
    window->SetHandler(nullptr);
    // The default procedure returns 0 for WM_USER, where the replaced handler would have returned
    // 42.
    EXPECT_EQ(window->SendMessage(WM_USER, 21, 0), 0);
    window->Destroy();
    EXPECT_EQ(window->GetHandle(), nullptr);
    // Destroying again, with the handle already null, must do nothing harmful.
    window->Destroy();
}

TEST(NativeWindow, TheEngineClassLivesWithItsWindowsAndIsRegisteredAnewAfterwards)
{
    Trace trace;
    auto first = Window::Create(trace.Params());
    auto second = Window::Create(trace.Params());
    const ATOM atom = Window::EngineClassAtom();
    ASSERT_NE(atom, 0);
    // Kept apart because the object that knows the handle is gone by the time IsWindow is asked.
    HWND handle = first->GetHandle();
    first.reset();
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(Window::EngineClassAtom(), atom);
    second.reset();
    EXPECT_EQ(Window::EngineClassAtom(), 0);
    // With the error cleared, the code checked below can only come from this attempt. It shows
    // that the class really left the system, not just that the wrapper forgot its atom.
    SetLastError(0);
    EXPECT_FALSE(UnregisterClassW(MAKEINTATOM(atom), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);

    auto third = Window::Create(trace.Params());
    // Only checked against 0, as the system is free to give the new registration the same atom or
    // another.
    EXPECT_NE(Window::EngineClassAtom(), 0);
}

TEST(NativeWindow, NegativeSizesGetTheSystemDefault)
{
    Trace trace;
    auto params = trace.Params();
    params.x = params.y = params.width = params.height = -1;
    auto window = Window::Create(params);

    // A plain window of the same style, made with CW_USEDEFAULT, supplies the expected size, since
    // the default depends on the machine. Only sizes are compared, because the system may put
    // successive default windows at different positions.
    WNDCLASSEXW plain = {};
    plain.cbSize = sizeof plain;
    plain.lpfnWndProc = DefWindowProcW;
    plain.lpszClassName = u"Default Size Test";
    ASSERT_NE(RegisterClassExW(&plain), 0);
    HWND reference = CreateWindowExW(0, u"Default Size Test", u"", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                     CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    RECT expected;
    ASSERT_TRUE(GetWindowRect(reference, &expected));
    int width = 0;
    int height = 0;
    window->GetWindowSize(&width, &height);
    EXPECT_GT(width, 0);
    EXPECT_EQ(width, expected.right - expected.left);
    EXPECT_EQ(height, expected.bottom - expected.top);
    // The window has to go before its class, since a class with open windows cannot be
    // unregistered.
    DestroyWindow(reference);
    UnregisterClassW(u"Default Size Test", nullptr);
}

TEST(NativeWindow, GeometryOperations)
{
    Trace trace;
    auto window = Window::Create(trace.Params());
    int width = 0;
    int height = 0;
    // Either output pointer may be null, and for the client size below both may be.
    window->GetWindowSize(&width, nullptr);
    window->GetWindowSize(nullptr, &height);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 200);
    window->GetClientSize(nullptr, nullptr);

    window->SetClientSize(640, 480);
    window->GetClientSize(&width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    int outerWidth = 640;
    int outerHeight = 480;
    // Converts in place: the client size goes in and the outer size comes out. It must agree with
    // the size the window took when SetClientSize asked for the same 640 by 480.
    window->ClientToWindowSize(outerWidth, outerHeight);
    window->GetWindowSize(&width, &height);
    EXPECT_EQ(outerWidth, width);
    EXPECT_EQ(outerHeight, height);
    EXPECT_GT(outerWidth, 640);

    window->SetPosition(70, 80);
    int x = 0;
    int y = 0;
    window->GetPosition(x, y);
    EXPECT_EQ(x, 70);
    EXPECT_EQ(y, 80);

    Trace childTrace;
    auto childParams = childTrace.Params(WS_CHILD);
    childParams.parent = window->GetHandle();
    auto child = Window::Create(childParams);
    // A child's position is relative to its parent's client area. The parent now stands at 70, 80,
    // so screen coordinates would give at least 100 and 120 instead of 30 and 40.
    child->GetPosition(x, y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);

    window->SetTitle("Talvenor");
    // The child object goes first, while its window still exists; destroying a parent also
    // destroys its child windows.
    child.reset();
    window->Destroy();
    // Built from the system's own text for the error code, so the comparison does not depend on
    // the system language.
    const std::string expected =
        "SetWindowPos() failed.  " + Ostrel::Win32ErrorText(ERROR_INVALID_WINDOW_HANDLE) + "\n";
    try {
        window->SetPosition(0, 0);
        ADD_FAILURE() << "no exception";
    } catch (const Ostrel::Exception& exception) {
        EXPECT_EQ(std::string(exception.what()), expected);
    }
}

TEST(NativeWindow, PostMessageReachesTheHandlerAndAFailedPostThrowsWithTheErrorText)
{
    Trace trace;
    auto window = Window::Create(trace.Params());
    HWND handle = window->GetHandle();
    trace.seen.clear();
    window->PostMessage(WM_USER + 3, 0, 0);
    MSG message;
    // A posted message only waits in the thread's queue; the handler runs when DispatchMessageW
    // delivers it. The null window filter takes messages for any window of this thread.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    ASSERT_EQ(trace.seen.size(), 1u);
    EXPECT_EQ(trace.seen[0].message, WM_USER + 3u);

    // Destroyed through the system call and not through the wrapper, so the post that follows is
    // aimed at a window that no longer exists.
    DestroyWindow(handle);
    const std::string expected =
        "PostMessageW() failed.  " + Ostrel::Win32ErrorText(ERROR_INVALID_WINDOW_HANDLE) + "\n";
    try {
        window->PostMessage(WM_USER, 0, 0);
        ADD_FAILURE() << "no exception";
    } catch (const Ostrel::Exception& exception) {
        EXPECT_EQ(std::string(exception.what()), expected);
    }
}

TEST(NativeWindow, AHandlerMayDropTheLastReferenceToItsWindow)
{
    std::shared_ptr<Window> window;
    bool stillAlive = false;
    Window::CreateParams params;
    params.handler = [&](const std::shared_ptr<Window>& self, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_USER) {
            // Drops the test's own reference in the middle of a message. The object must then live
            // on through self until the handler returns, which is why its handle can still be read
            // on the next line.
            window.reset();
            stillAlive = self->GetHandle() != nullptr;
            return LRESULT(1);
        }
        return self->CallOriginalProc(message, wParam, lParam);
    };
    window = Window::Create(params);
    HWND handle = window->GetHandle();
    // Sent from the thread that owns the window, so the procedure is called directly and has fully
    // unwound on return. The result 1 must survive even though the window is gone by then.
    EXPECT_EQ(SendMessageW(handle, WM_USER, 0, 0), 1);
    EXPECT_TRUE(stillAlive);
    EXPECT_FALSE(IsWindow(handle));
}

// Stands in for a system control with a procedure of its own. The 7 for WM_USER tells it apart
// from DefWindowProcW, which would answer 0.
LRESULT ControlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER)
        return 7;
    if (message == WM_DESTROY)
        SetPropW(window, u"Control Destroyed", reinterpret_cast<HANDLE>(1));
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST(NativeWindow, ASubclassedControlKeepsItsOwnProcedureBehindTheHandler)
{
    WNDCLASSEXW control = {};
    control.cbSize = sizeof control;
    control.lpfnWndProc = ControlProcedure;
    control.lpszClassName = u"Test Control";
    ASSERT_NE(RegisterClassExW(&control), 0);

    Window::CreateParams params;
    params.className = "Test Control";
    params.style = WS_CHILD;
    Trace parentTrace;
    auto parent = Window::Create(parentTrace.Params());
    // A WS_CHILD window cannot be created without a parent, hence the extra window.
    params.parent = parent->GetHandle();
    auto window = Window::Create(params);
    HWND handle = window->GetHandle();
    // The window carries its object's address as a property under this name.
    EXPECT_EQ(GetPropW(handle, u"OstrelWindow_Owned"), window.get());
    // No handler is set yet, so the control's own answer arrives unchanged.
    EXPECT_EQ(window->SendMessage(WM_USER, 0, 0), 7);

    std::vector<UINT> handled;
    window->SetHandler([&](const std::shared_ptr<Window>& self, UINT message, WPARAM wParam, LPARAM lParam) {
        handled.push_back(message);
        // Adding 1 shows that both took part: the control gives 7 and the handler makes it 8.
        return self->CallOriginalProc(message, wParam, lParam) + 1;
    });
    EXPECT_EQ(window->SendMessage(WM_USER, 0, 0), 8);

    // Once the object goes, the window goes through the control's own procedure only.
    window.reset();
    EXPECT_FALSE(IsWindow(handle));
    // Destroying a window sends it further messages such as WM_DESTROY; the single entry shows
    // that none of them reached the handler.
    EXPECT_EQ(handled, std::vector<UINT>{WM_USER});

    SetLastError(0);
    params.className = "No Such Class";
    EXPECT_THROW(
        {
            try {
                Window::Create(params);
            } catch (const Ostrel::Exception& exception) {
                EXPECT_STREQ(exception.what(), "CreateWindowEx() failed");
                // Rethrown so that EXPECT_THROW still sees the exception after its text has been
                // checked.
                throw;
            }
        },
        Ostrel::Exception);
    parent.reset();
    // Succeeds only if no window of the class is left, so it also confirms that the failed
    // creation and the dropped object left none behind.
    EXPECT_TRUE(UnregisterClassW(u"Test Control", nullptr));
}

TEST(NativeWindow, TwoThreadsCreatingAtOnceEachGetTheirOwnWindow)
{
    constexpr int kWindows = 50;
    // Each round notes the handle seen during creation and the object passed to the handler, then
    // compares both with the window Create returned. If parameters were mixed up between the
    // threads, a handler would write into the other round's locals and the comparison would fail.
    auto create = [](std::vector<bool>& matched) {
        for (int i = 0; i < kWindows; ++i) {
            HWND seenInCreation = nullptr;
            Window* seenObject = nullptr;
            Window::CreateParams params;
            params.creationHandler = [&](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
                seenInCreation = window;
                return DefWindowProcW(window, message, wParam, lParam);
            };
            params.handler = [&](const std::shared_ptr<Window>& self, UINT message, WPARAM wParam, LPARAM lParam) {
                seenObject = self.get();
                return self->CallOriginalProc(message, wParam, lParam);
            };
            auto window = Window::Create(params);
            // Makes sure the message handler has run at least once, so that seenObject is set.
            window->SendMessage(WM_USER, 0, 0);
            matched.push_back(seenInCreation == window->GetHandle() && seenObject == window.get());
        }
    };
    // Each thread fills a vector of its own, and the join comes before either is read, so no lock
    // is needed.
    std::vector<bool> first;
    std::vector<bool> second;
    std::thread other([&] { create(second); });
    create(first);
    other.join();
    EXPECT_EQ(first, std::vector<bool>(kWindows, true));
    EXPECT_EQ(second, std::vector<bool>(kWindows, true));
}

}  // namespace
