/*
 * Exercises the user32 layer's window classes, window lifetime, per-window data, geometry and text
 * through the API, comparing return values, error codes and the messages a window procedure
 * received. Classes are registered through a Recorder or, for the size limits, by hand with
 * LimitedProcedure. The recorded messages belong to no single Recorder object: Take hands them
 * over and empties the list, while Messages filters them and leaves them in place. A test
 * therefore calls Take to drop the messages of its setup before the step it measures. The last
 * error is cleared before a call whose error code is checked, so that an older code cannot pass
 * for a new one.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "kernel32/error.h"
#include "recorder.h"
#include "user32/sdl_window.h"
#include "user32/window.h"

using user32test::Recorder;

namespace {

TEST(WindowClass, RegistersAtomsAndRefusesNamesInUseWhateverTheirCase)
{
    Recorder recorder(u"Classes Test");
    // Class atoms lie from 0xC000 upwards, so a failed registration, which gives 0, also stops the
    // test here.
    ASSERT_GE(recorder.Atom(), 0xC000);

    WNDCLASSEXW again = {};
    again.cbSize = sizeof again;
    again.lpfnWndProc = DefWindowProcW;
    // The same name as the Recorder's class in another case, which must count as a duplicate.
    again.lpszClassName = u"CLASSES test";
    SetLastError(0);
    EXPECT_EQ(RegisterClassExW(&again), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

    // The name is still a duplicate, yet the error expected is the one for a bad parameter: the
    // structure size is checked before the name is looked up.
    again.cbSize = 48;
    SetLastError(0);
    EXPECT_EQ(RegisterClassExW(&again), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    // A class with a window cannot go; by atom or by name once the window has gone.
    HWND window =
        CreateWindowExW(0, MAKEINTATOM(recorder.Atom()), u"", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    SetLastError(0);
    EXPECT_FALSE(UnregisterClassW(MAKEINTATOM(recorder.Atom()), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    EXPECT_TRUE(DestroyWindow(window));
    // The name matches in a different case here as well. The second attempt uses the spelling it
    // was registered with, so its failure shows the class is gone and not merely misspelt.
    EXPECT_TRUE(UnregisterClassW(u"classes TEST", nullptr));
    SetLastError(0);
    EXPECT_FALSE(UnregisterClassW(u"Classes Test", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
    SetLastError(0);
    EXPECT_EQ(CreateWindowExW(0, u"Classes Test", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
}

TEST(WindowLifetime, CreationAndDestructionSendTheirMessagesInOrder)
{
    Recorder recorder(u"Lifetime Test");
    int marker = 0;
    HWND parent = recorder.Create(WS_OVERLAPPEDWINDOW, 10, 20, 300, 200, nullptr, &marker);
    ASSERT_NE(parent, nullptr);
    auto created = Recorder::Take();
    // The count is asserted, not just expected, because the lines below index the records.
    ASSERT_EQ(created.size(), 5u);
    // The size limits come first, before the window exists for its procedure.
    EXPECT_EQ(created[0].message, WM_GETMINMAXINFO);
    EXPECT_EQ(created[1].message, WM_NCCREATE);
    EXPECT_EQ(created[2].message, WM_CREATE);
    // The recorded lParam is the creation parameter itself, here the address of marker, although
    // the procedure receives a pointer to a CREATESTRUCT with WM_CREATE.
    EXPECT_EQ(created[2].lParam, reinterpret_cast<LPARAM>(&marker));
    EXPECT_EQ(created[3].message, WM_SIZE);
    // WM_SIZE carries the client area: the frame takes 16 from the width and 39 from the height,
    // leaving 284 x 161.
    EXPECT_EQ(created[3].lParam, MAKELPARAM(300 - 16, 200 - 39));
    EXPECT_EQ(created[4].message, WM_MOVE);
    // WM_MOVE carries the client area's corner on the screen. The frame is 8 wide on the left and
    // 31 high at the top, so a window at (10, 20) reports (18, 51).
    EXPECT_EQ(created[4].lParam, MAKELPARAM(10 + 8, 20 + 31));

    HWND child = recorder.Create(WS_CHILD, 5, 5, 50, 50, parent);
    ASSERT_NE(child, nullptr);
    // Drops the messages of the child's creation, so that exactly the four of the destruction
    // remain to be counted.
    Recorder::Take();
    EXPECT_TRUE(DestroyWindow(parent));
    auto destroyed = Recorder::Take();
    ASSERT_EQ(destroyed.size(), 4u);
    // WM_DESTROY runs from the parent down to the child, while WM_NCDESTROY runs back up. A parent
    // can thus still reach its children in WM_DESTROY, and is itself the last to go.
    EXPECT_EQ(destroyed[0].window, parent);
    EXPECT_EQ(destroyed[0].message, WM_DESTROY);
    EXPECT_EQ(destroyed[1].window, child);
    EXPECT_EQ(destroyed[1].message, WM_DESTROY);
    EXPECT_EQ(destroyed[2].window, child);
    EXPECT_EQ(destroyed[2].message, WM_NCDESTROY);
    EXPECT_EQ(destroyed[3].window, parent);
    EXPECT_EQ(destroyed[3].message, WM_NCDESTROY);
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    SetLastError(0);
    EXPECT_FALSE(DestroyWindow(parent));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST(WindowLifetime, ARefusedCreationLeavesNoWindow)
{
    Recorder recorder(u"Refusal Test");
    // FALSE from WM_NCCREATE ends the creation before WM_CREATE; the window still gets
    // WM_NCDESTROY, so a procedure can free what it set up, but no WM_DESTROY is looked for here.
    Recorder::Answer(WM_NCCREATE, FALSE);
    EXPECT_EQ(recorder.Create(), nullptr);
    EXPECT_EQ(Recorder::Messages({WM_NCCREATE, WM_CREATE, WM_NCDESTROY}),
              (std::vector<UINT>{WM_NCCREATE, WM_NCDESTROY}));
    Recorder::Take();
    // Refusing one step later, with -1 from WM_CREATE, brings the full pair of destruction
    // messages. The earlier answer to WM_NCCREATE no longer applies, since WM_CREATE is reached
    // this time.
    Recorder::Answer(WM_CREATE, -1);
    EXPECT_EQ(recorder.Create(), nullptr);
    EXPECT_EQ(Recorder::Messages({WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}),
              (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
    // The class has no window left.
    EXPECT_TRUE(UnregisterClassW(u"Refusal Test", nullptr));
}

// Finds the procedure it replaced in the window's "Previous" property, so that property must be
// set before the next message arrives. It adds 1000 to the replaced procedure's answer to WM_USER
// and passes other messages through unchanged, which makes its presence visible in the result.
LRESULT SubclassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto previous = reinterpret_cast<WNDPROC>(GetPropW(window, u"Previous"));
    if (message == WM_USER)
        return 1000 + CallWindowProcW(previous, window, message, wParam, lParam);
    return CallWindowProcW(previous, window, message, wParam, lParam);
}

TEST(WindowData, ExtraWordsPropertiesAndSubclassing)
{
    // Reserves one pointer-sized extra word in each window of the class, the word that index 0
    // addresses below.
    Recorder recorder(u"Data Test", 0, sizeof(LONG_PTR));
    Recorder::Answer(WM_USER, 7);
    HWND window = recorder.Create();
    ASSERT_NE(window, nullptr);

    int object = 0;
    // SetWindowLongPtrW returns the previous value, and a fresh word holds 0, which is also the
    // result on failure. Only the last error tells the two apart, so it is cleared first.
    SetLastError(0);
    EXPECT_EQ(SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(&object)), 0);
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_EQ(GetWindowLongPtrW(window, 0), reinterpret_cast<LONG_PTR>(&object));
    SetLastError(0);
    EXPECT_EQ(SetWindowLongPtrW(window, 4, 1), 0);  // past the one pointer-sized word
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);

    EXPECT_EQ(GetPropW(window, u"Owned"), nullptr);
    EXPECT_TRUE(SetPropW(window, u"Owned", &object));
    // Property names ignore case: the value set as "Owned" is found as "OWNED" and removed as
    // "owned". Removal returns the stored value, and a later lookup gives null.
    EXPECT_EQ(GetPropW(window, u"OWNED"), &object);
    EXPECT_EQ(RemovePropW(window, u"owned"), &object);
    EXPECT_EQ(GetPropW(window, u"Owned"), nullptr);

    EXPECT_EQ(SendMessageW(window, WM_USER, 0, 0), 7);
    // Returns the procedure that was in place, which SubclassProcedure needs for forwarding.
    const LONG_PTR previous = SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProcedure));
    ASSERT_NE(previous, 0);
    SetPropW(window, u"Previous", reinterpret_cast<HANDLE>(previous));
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&SubclassProcedure));
    // The recorder's answer of 7 plus the 1000 added by SubclassProcedure shows that both
    // procedures ran.
    EXPECT_EQ(SendMessageW(window, WM_USER, 0, 0), 1007);
    DestroyWindow(window);
}

TEST(WindowGeometry, FramesClientAreasAndPointMapping)
{
    Recorder recorder(u"Geometry Test");
    HWND window = recorder.Create(WS_OVERLAPPEDWINDOW, 100, 50, 400, 300);
    HWND child = recorder.Create(WS_CHILD, 10, 20, 30, 40, window);
    ASSERT_NE(child, nullptr);
    RECT rect;
    ASSERT_TRUE(GetWindowRect(window, &rect));
    EXPECT_EQ(rect.left, 100);
    // The rectangle is in screen coordinates, and its bottom edge is 50 + 300.
    EXPECT_EQ(rect.bottom, 350);
    ASSERT_TRUE(GetClientRect(window, &rect));
    EXPECT_EQ(rect.right, 400 - 16);
    EXPECT_EQ(rect.bottom, 300 - 39);
    ASSERT_TRUE(GetWindowRect(child, &rect));
    // A child's position counts from the parent's client corner, which is at (108, 81) on the
    // screen, so (10, 20) becomes (118, 101).
    EXPECT_EQ(rect.left, 100 + 8 + 10);
    EXPECT_EQ(rect.top, 50 + 31 + 20);
    EXPECT_EQ(GetParent(child), window);
    EXPECT_EQ(GetParent(window), nullptr);

    POINT points[2] = {{0, 0}, {5, 5}};
    // A null window stands for the screen. Mapping into the window subtracts its client corner
    // (108, 81), so x 0 becomes -108 and y 5 becomes -76.
    MapWindowPoints(nullptr, window, points, 2);
    EXPECT_EQ(points[0].x, -108);
    EXPECT_EQ(points[1].y, 5 - 81);
    // The opposite direction adds the corner. The child has no frame, so its client corner equals
    // its window corner.
    POINT corner = {0, 0};
    MapWindowPoints(child, nullptr, &corner, 1);
    EXPECT_EQ(corner.x, 118);
    EXPECT_EQ(corner.y, 101);

    // A resize reports the new client area, and no WM_MOVE for a window that did not move.
    Recorder::Take();
    EXPECT_TRUE(SetWindowPos(window, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER));
    EXPECT_EQ(Recorder::Messages({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
              (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE}));
    const auto records = Recorder::Take();
    // Messages left the records in place, so Take still has them; WM_SIZE must be the last one,
    // with a client area of 484 x 361.
    EXPECT_EQ(records.back().lParam, MAKELPARAM(500 - 16, 400 - 39));
    ASSERT_TRUE(GetWindowRect(window, &rect));
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.right, 600);
    // The same size again changes nothing and reports no size.
    EXPECT_TRUE(SetWindowPos(window, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER));
    EXPECT_TRUE(Recorder::Messages({WM_SIZE, WM_MOVE}).empty());

    // With wParam FALSE, lParam points to a single RECT that goes in as the window's rectangle and
    // comes back as its client area, here 496 x 473.
    RECT frame = {0, 0, 512, 512};
    SendMessageW(window, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&frame));
    EXPECT_EQ(frame.right - frame.left, 512 - 16);
    EXPECT_EQ(frame.bottom - frame.top, 512 - 39);
    DestroyWindow(window);
}

// Holds the client area between 200 x 100 and 600 x 400 (the frame is 16 x 39).
LRESULT LimitedProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETMINMAXINFO) {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        // Track sizes count the whole window, so the frame is added to the client limits: 200 + 16
        // and 100 + 39, then 600 + 16 and 400 + 39.
        limits->ptMinTrackSize = {216, 139};
        limits->ptMaxTrackSize = {616, 439};
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST(WindowGeometry, SizeLimitsHoldFramedAndOverlappedWindowsFromCreationOn)
{
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &LimitedProcedure;
    windowClass.lpszClassName = u"Limits Test";
    ASSERT_NE(RegisterClassExW(&windowClass), 0);
    const struct {
        DWORD style;
        bool limited;
        // The frame depends on the style while the limits do not. A plain overlapped window held
        // to 616 x 439 thus has a client area of 610 x 410, not 600 x 400.
        LONG frameWidth, frameHeight;
    } cases[] = {
        {WS_OVERLAPPEDWINDOW, true, 16, 39},
        {WS_OVERLAPPED, true, 6, 29},                           // overlapped: limited without a sizing frame
        {WS_POPUP, false, 0, 0},                                // a plain pop-up is not
        {WS_POPUP | WS_CAPTION | WS_THICKFRAME, true, 16, 39},  // unless it has a sizing frame
    };
    for (const auto& c : cases) {
        // 1000 x 1000 exceeds the upper limit, so the limits must already take effect during
        // creation.
        HWND window =
            CreateWindowExW(0, u"Limits Test", u"", c.style, 0, 0, 1000, 1000, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        RECT client;
        ASSERT_TRUE(GetClientRect(window, &client));
        EXPECT_EQ(client.right, (c.limited ? 616 : 1000) - c.frameWidth) << std::hex << c.style;
        EXPECT_EQ(client.bottom, (c.limited ? 439 : 1000) - c.frameHeight) << std::hex << c.style;
        // SDL's own limits count the client area, so the frame is subtracted. The check is skipped
        // for a window that has no SDL window behind it.
        if (SDL_Window* sdl = platform::SdlWindowOf(window); sdl != nullptr && c.limited) {
            int width = 0;
            int height = 0;
            SDL_GetWindowMaximumSize(sdl, &width, &height);
            EXPECT_EQ(width, 616 - c.frameWidth);
            EXPECT_EQ(height, 439 - c.frameHeight);
            SDL_GetWindowMinimumSize(sdl, &width, &height);
            EXPECT_EQ(width, 216 - c.frameWidth);
            EXPECT_EQ(height, 139 - c.frameHeight);
        }
        // Every size change passes through the limits, unless it skips WM_WINDOWPOSCHANGING.
        EXPECT_TRUE(SetWindowPos(window, nullptr, 0, 0, 10, 2000, SWP_NOMOVE | SWP_NOZORDER));
        RECT rect;
        ASSERT_TRUE(GetWindowRect(window, &rect));
        // One call tests both ends: the width 10 is raised to the minimum 216 and the height 2000
        // is cut to the maximum 439.
        EXPECT_EQ(rect.right - rect.left, c.limited ? 216 : 10) << std::hex << c.style;
        EXPECT_EQ(rect.bottom - rect.top, c.limited ? 439 : 2000) << std::hex << c.style;
        EXPECT_TRUE(SetWindowPos(window, nullptr, 0, 0, 10, 2000, SWP_NOMOVE | SWP_NOZORDER | SWP_NOSENDCHANGING));
        ASSERT_TRUE(GetWindowRect(window, &rect));
        EXPECT_EQ(rect.right - rect.left, 10);
        // Windows must go before the class does, or the UnregisterClassW after the loop would
        // fail.
        DestroyWindow(window);
    }
    EXPECT_TRUE(UnregisterClassW(u"Limits Test", nullptr));

    // Without a procedure of its own a window gets the system's smallest size.
    Recorder recorder(u"Default Limits Test");
    HWND small = recorder.Create(WS_OVERLAPPEDWINDOW, 0, 0, 20, 20);
    RECT rect;
    ASSERT_TRUE(GetWindowRect(small, &rect));
    EXPECT_EQ(rect.right - rect.left, 136);
    // The smallest height equals the frame's own 39, so the client area may shrink to no height at
    // all.
    EXPECT_EQ(rect.bottom - rect.top, 39);
    DestroyWindow(small);
}

TEST(WindowGeometry, DefaultsAndMessageOnlyWindows)
{
    Recorder recorder(u"Defaults Test");
    HWND defaulted = recorder.Create(WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
    // A default y is filled in although x is given. A default width makes the height argument
    // meaningless, so the 0 passed here asks for nothing.
    HWND xOnly = recorder.Create(WS_OVERLAPPEDWINDOW, 7, CW_USEDEFAULT, CW_USEDEFAULT, 0);
    HWND message = recorder.Create(0, 0, 0, 0, 0, HWND_MESSAGE);
    RECT a;
    RECT b;
    ASSERT_TRUE(GetWindowRect(defaulted, &a));
    ASSERT_TRUE(GetWindowRect(xOnly, &b));
    EXPECT_GT(a.right - a.left, 0);
    EXPECT_GT(a.bottom - a.top, 0);
    EXPECT_EQ(b.left, 7);
    EXPECT_EQ(b.top, a.top);
    EXPECT_EQ(b.right - b.left, a.right - a.left);

    ASSERT_NE(message, nullptr);
    // HWND_MESSAGE is a marker for creation and is not reported back as a parent.
    EXPECT_EQ(GetParent(message), nullptr);
    RECT client;
    ASSERT_TRUE(GetClientRect(message, &client));
    EXPECT_EQ(client.right, 0);
    DestroyWindow(defaulted);
    DestroyWindow(xOnly);
    DestroyWindow(message);
}

TEST(WindowText, SetWindowTextReachesTheProcedureAsWmSetText)
{
    Recorder recorder(u"Text Test");
    HWND window = recorder.Create();
    Recorder::Take();
    EXPECT_TRUE(SetWindowTextW(window, u"Talvenor"));
    auto records = Recorder::Take();
    // Exactly one message is expected, so setting the text must not send anything else to the
    // procedure.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message, WM_SETTEXT);
    EXPECT_EQ(std::u16string(reinterpret_cast<LPCWSTR>(records[0].lParam)), u"Talvenor");
    DestroyWindow(window);
    EXPECT_FALSE(SetWindowTextW(window, u"gone"));
}

}  // namespace
