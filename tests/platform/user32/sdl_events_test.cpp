/*
 * Checks the link between a window and the SDL window behind it, in both directions. Most tests
 * push hand-made SDL events, let Pump read and dispatch what comes of them, and compare the
 * messages that Recorder kept, or the window's state, with what is expected; others call the
 * window functions and then ask SDL for the result. Recorder holds one list for the whole process:
 * Messages reads it and leaves it as it is, while Take empties it, so a test that needs both calls
 * Messages first. Sizes differ by the frame, 16 wide and 39 high: the window functions count it,
 * SDL does not.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "recorder.h"
#include "user32/activation.h"
#include "user32/cursor.h"
#include "user32/keys.h"
#include "user32/keystate.h"
#include "user32/metrics.h"
#include "user32/sdl_window.h"

using user32test::Pump;
using user32test::Recorder;

namespace {

// Gives each test a visible window with its SDL window and an empty message record. The helpers
// fill in only the event fields the tests need; the rest stay zero.
class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With the 16 x 39 frame taken off, 416 x 339 leaves a client area of 400 x 300.
        m_window = m_recorder.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 416, 339);
        ASSERT_NE(m_window, nullptr);
        m_sdl = platform::SdlWindowOf(m_window);
        // A skip here also keeps the test's body from running, so no test has to check m_sdl for
        // null.
        if (m_sdl == nullptr)
            GTEST_SKIP() << "no SDL video (run with SDL_VIDEODRIVER=offscreen)";
        // The messages of creating and showing the window are dispatched and thrown away, so that
        // a test sees just those it causes.
        Pump();
        Recorder::Take();
    }
    void TearDown() override
    {
        // A test may have destroyed the window already, as the one that closes it does.
        if (IsWindow(m_window))
            DestroyWindow(m_window);
    }

    // SDL copies the event into its queue, so a local one will do. A failed ASSERT leaves this
    // helper alone: the test is marked as failed but runs on.
    void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    SDL_Event WindowEvent(Uint8 kind)
    {
        SDL_Event event = {};
        event.type = SDL_WINDOWEVENT;
        // The ID is what ties an event to its window; without it the event would name none.
        event.window.windowID = SDL_GetWindowID(m_sdl);
        event.window.event = kind;
        return event;
    }

    // Takes the window as a parameter, so that one test can press buttons in two windows. The
    // position stays at 0, 0 and the click is a single one.
    SDL_Event Button(HWND window, Uint32 type, Uint8 button)
    {
        SDL_Event event = {};
        event.type = type;
        event.button.windowID = SDL_GetWindowID(platform::SdlWindowOf(window));
        event.button.button = button;
        event.button.clicks = 1;
        return event;
    }

    static HWND CaptureOfThisThread()
    {
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        // A failed query gives -1, which equals neither a real window nor the null that means no
        // capture, so it cannot pass for either.
        return GetGUIThreadInfo(GetCurrentThreadId(), &info) ? info.hwndCapture : reinterpret_cast<HWND>(-1);
    }

    // A window class gets double-click messages only with CS_DBLCLKS, and the input test expects
    // one. As a member, the recorder outlives TearDown, so the window is gone before its class is
    // unregistered.
    Recorder m_recorder{u"Sdl Events Test", CS_DBLCLKS};
    HWND m_window = nullptr;
    SDL_Window* m_sdl = nullptr;
};

TEST_F(SdlWindowTest, TheBackingTakesTheClientAreaAndFollowsMoves)
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(m_sdl, &x, &y);
    SDL_GetWindowSize(m_sdl, &width, &height);
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 300);
    // SDL places the client area, not the frame: 40 + 8 across and 30 + 31 down. The same offsets
    // turn 100, 100 into 108, 131 below.
    EXPECT_EQ(x, 48);
    EXPECT_EQ(y, 61);
    EXPECT_TRUE(SDL_GetWindowFlags(m_sdl) & SDL_WINDOW_SHOWN);
    ASSERT_TRUE(SetWindowPos(m_window, nullptr, 100, 100, 216, 139, SWP_NOZORDER));
    SDL_GetWindowPosition(m_sdl, &x, &y);
    SDL_GetWindowSize(m_sdl, &width, &height);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 100);
    EXPECT_EQ(x, 108);
    EXPECT_EQ(y, 131);

    ASSERT_TRUE(SetWindowTextW(m_window, u"Fen\u00EAtre"));
    EXPECT_STREQ(SDL_GetWindowTitle(m_sdl), "Fen\xC3\xAAtre");
}

TEST_F(SdlWindowTest, AResizedBackingIsAOneStepSizeMoveLoopEndingInWmSize)
{
    // The pushed event leaves its size fields at zero, so the new size is set on the SDL window
    // itself first.
    SDL_SetWindowSize(m_sdl, 640, 360);
    Push(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED));
    Pump();
    // Comparing whole lists checks the order and also that each of these messages came exactly
    // once.
    EXPECT_EQ(Recorder::Messages({WM_ENTERSIZEMOVE, WM_SIZING, WM_WINDOWPOSCHANGING, WM_SIZE, WM_EXITSIZEMOVE}),
              (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_SIZING, WM_WINDOWPOSCHANGING, WM_SIZE, WM_EXITSIZEMOVE}));
    const auto records = Recorder::Take();
    for (const auto& record : records) {
        if (record.message == WM_SIZING) {
            EXPECT_EQ(record.wParam, WMSZ_BOTTOMRIGHT);
        }
        if (record.message == WM_SIZE) {
            // WM_SIZE carries the client size, width in the low word and height in the high one,
            // without the frame.
            EXPECT_EQ(record.lParam, MAKELPARAM(640, 360));
        }
    }
    RECT client;
    ASSERT_TRUE(GetClientRect(m_window, &client));
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 360);

    Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    Pump();
    EXPECT_TRUE(IsIconic(m_window));
    auto minimized = Recorder::Take();
    // Stops the test before back() is called on an empty list, which would be undefined.
    ASSERT_FALSE(minimized.empty());
    EXPECT_EQ(minimized.back().message, WM_SIZE);
    EXPECT_EQ(minimized.back().wParam, SIZE_MINIMIZED);
    EXPECT_EQ(minimized.back().lParam, 0);
}

// The close goes through the procedure step by step: DefWindowProcW turns the system command into
// WM_CLOSE, and WM_CLOSE into the window's destruction. Recorder has no answer set here, so
// nothing holds that chain up.
TEST_F(SdlWindowTest, ClosingTheBackingAsksTheProcedureToClose)
{
    Push(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    Pump();
    EXPECT_EQ(Recorder::Messages({WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}),
              (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
    EXPECT_FALSE(IsWindow(m_window));
}

TEST_F(SdlWindowTest, KeysTextMouseAndFocusBecomeWindowMessages)
{
    SDL_Event key = {};
    key.type = SDL_KEYDOWN;
    key.key.windowID = SDL_GetWindowID(m_sdl);
    key.key.keysym.scancode = SDL_SCANCODE_A;
    Push(key);
    key.key.keysym.scancode = SDL_SCANCODE_RETURN;
    // Alt held makes this key a WM_SYSKEYDOWN instead of a WM_KEYDOWN.
    key.key.keysym.mod = KMOD_LALT;
    key.key.repeat = 1;
    Push(key);
    SDL_Event text = {};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = SDL_GetWindowID(m_sdl);
    std::strcpy(text.text.text, "\xC3\xA9");
    Push(text);
    SDL_Event button = {};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.windowID = SDL_GetWindowID(m_sdl);
    button.button.button = SDL_BUTTON_RIGHT;
    // A click count of 2 is what makes this press a double click.
    button.button.clicks = 2;
    button.button.x = 12;
    button.button.y = 34;
    Push(button);
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    Pump();

    std::vector<user32test::Record> input;
    // The activation and focus messages have numbers below WM_KEYDOWN, so they are asked for by
    // name; the comparison lets in the key, character and mouse messages.
    for (const auto& record : Recorder::Take())
        if (record.message >= WM_KEYDOWN || record.message == WM_ACTIVATE || record.message == WM_SETFOCUS)
            input.push_back(record);
    // Seven also means that the A key made no character of its own: the only WM_CHAR is the one
    // from the text event.
    ASSERT_EQ(input.size(), 7u);
    // Activation is sent while the events are read; the input is posted and comes after it.
    EXPECT_EQ(input[0].message, WM_ACTIVATE);
    EXPECT_EQ(input[0].wParam, WA_ACTIVE);
    EXPECT_EQ(input[1].message, WM_SETFOCUS);
    EXPECT_EQ(input[2].message, WM_KEYDOWN);
    EXPECT_EQ(input[2].wParam, WPARAM('A'));
    // Bit 30 tells whether the key was already down before this message: clear for a first press,
    // set for a repeat.
    EXPECT_EQ(input[2].lParam & (LPARAM(1) << 30), 0);
    EXPECT_EQ(input[3].message, WM_SYSKEYDOWN);
    EXPECT_EQ(input[3].wParam, VK_RETURN);
    EXPECT_NE(input[3].lParam & (LPARAM(1) << 30), 0);  // a repeat
    EXPECT_EQ(input[4].message, WM_CHAR);
    // The two UTF-8 bytes C3 A9 arrive as one UTF-16 unit, hence as a single WM_CHAR.
    EXPECT_EQ(input[4].wParam, 0xE9u);
    EXPECT_EQ(input[5].message, WM_RBUTTONDBLCLK);
    EXPECT_EQ(input[5].lParam, MAKELPARAM(12, 34));
    // TranslateMessage made the Alt+Enter character after its key was dispatched.
    EXPECT_EQ(input[6].message, WM_SYSCHAR);
    EXPECT_EQ(input[6].wParam, WPARAM(VK_RETURN));
}

TEST_F(SdlWindowTest, FocusMakesTheWindowForegroundActiveAndFocused)
{
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    Pump();
    EXPECT_EQ(GetForegroundWindow(), m_window);
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetGUIThreadInfo(GetCurrentThreadId(), &info));
    EXPECT_EQ(info.hwndActive, m_window);
    EXPECT_EQ(info.hwndFocus, m_window);
    // Thread 0 asks about the foreground thread, which is this one while the window has the focus.
    ASSERT_TRUE(GetGUIThreadInfo(0, &info));
    EXPECT_EQ(info.hwndFocus, m_window);

    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Pump();
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    ASSERT_TRUE(GetGUIThreadInfo(GetCurrentThreadId(), &info));
    EXPECT_EQ(info.hwndFocus, nullptr);
    // Nothing was taken in between, so the list covers both halves: two messages for the gain,
    // then two for the loss.
    EXPECT_EQ(Recorder::Messages({WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS}),
              (std::vector<UINT>{WM_ACTIVATE, WM_SETFOCUS, WM_ACTIVATE, WM_KILLFOCUS}));
}

TEST_F(SdlWindowTest, LeaveTrackingPostsOneMouseLeave)
{
    TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, m_window, HOVER_DEFAULT};
    // Not over the window: the leave comes at once.
    ASSERT_TRUE(TrackMouseEvent(&track));
    Pump();
    EXPECT_EQ(Recorder::Messages({WM_MOUSELEAVE}).size(), 1u);
    // Removes the first leave, which the counts below would otherwise include.
    Recorder::Take();

    Push(WindowEvent(SDL_WINDOWEVENT_ENTER));
    Pump();
    ASSERT_TRUE(TrackMouseEvent(&track));
    Pump();
    EXPECT_TRUE(Recorder::Messages({WM_MOUSELEAVE}).empty());
    // A tracking request is good for one leave. The first LEAVE uses it up, and the second, with
    // no new request, posts nothing.
    Push(WindowEvent(SDL_WINDOWEVENT_LEAVE));
    Push(WindowEvent(SDL_WINDOWEVENT_ENTER));
    Push(WindowEvent(SDL_WINDOWEVENT_LEAVE));
    Pump();
    EXPECT_EQ(Recorder::Messages({WM_MOUSELEAVE}).size(), 1u);
}

TEST_F(SdlWindowTest, EachMouseMoveFirstLetsTheWindowChooseTheCursor)
{
    SDL_Event motion = {};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = SDL_GetWindowID(m_sdl);
    motion.motion.x = 5;
    motion.motion.y = 6;
    Push(motion);
    Pump();
    std::vector<user32test::Record> mouse;
    for (const auto& record : Recorder::Take())
        if (record.message == WM_SETCURSOR || record.message == WM_MOUSEMOVE)
            mouse.push_back(record);
    ASSERT_EQ(mouse.size(), 2u);
    EXPECT_EQ(mouse[0].message, WM_SETCURSOR);
    EXPECT_EQ(mouse[0].wParam, reinterpret_cast<WPARAM>(m_window));
    // The low word is the hit-test code, the high word the mouse message that caused the question.
    EXPECT_EQ(mouse[0].lParam, MAKELPARAM(1, WM_MOUSEMOVE));  // over the client area
    EXPECT_EQ(mouse[1].message, WM_MOUSEMOVE);
    EXPECT_EQ(mouse[1].lParam, MAKELPARAM(5, 6));
}

TEST_F(SdlWindowTest, TheCursorShowsWhileItsCountIsNotNegativeAndAShapeIsSet)
{
    // The count starts at 0, so one hide gives -1 and one show brings it back to 0. The shape is
    // likewise put back below, which leaves the cursor as it was found.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(SetCursor(nullptr), arrow);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(SetCursor(arrow), nullptr);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);

    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
    EXPECT_LE(GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_LT(GetSystemMetrics(SM_CYFULLSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

// Keeps the client area twice as wide as high, as a window procedure shaping its frame would.
LRESULT HalfHeightProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_WINDOWPOSCHANGING) {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        // With SWP_NOSIZE the size fields carry no request, so they are left alone. Otherwise a
        // width of 616 gives (616 - 16) / 2 + 39 = 339, a client area of 600 x 300.
        if (!(pos->flags & SWP_NOSIZE))
            pos->cy = (pos->cx - 16) / 2 + 39;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(SdlWindowTest, AFrameShapedByTheProcedureIsGivenBackToTheBacking)
{
    // This replaces Recorder's procedure, so no message is recorded from here on and the test
    // looks at sizes only.
    SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HalfHeightProcedure));
    SDL_SetWindowSize(m_sdl, 600, 400);
    Push(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED));
    Pump();
    RECT client;
    ASSERT_TRUE(GetClientRect(m_window, &client));
    EXPECT_EQ(client.right, 600);
    EXPECT_EQ(client.bottom, 300);
    int width = 0;
    int height = 0;
    // SDL was set to 600 x 400; a height of 300 shows that the procedure's choice went back to it.
    SDL_GetWindowSize(m_sdl, &width, &height);
    EXPECT_EQ(width, 600);
    EXPECT_EQ(height, 300);
}

// Holds the client area between 200 x 100 and 600 x 400 (the frame is 16 x 39).
LRESULT LimitedProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETMINMAXINFO) {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        // Track sizes count the frame: 200 + 16 by 100 + 39, and 600 + 16 by 400 + 39.
        limits->ptMinTrackSize = {216, 139};
        limits->ptMaxTrackSize = {616, 439};
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(SdlWindowTest, ADragIsHeldWithinTheSizeLimitsWhichTheBackingTakes)
{
    // Dragged beyond what the procedure allows (the desktop did not know its limits yet).
    SDL_SetWindowSize(m_sdl, 900, 700);
    SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LimitedProcedure));
    Push(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED));
    Pump();
    RECT client;
    ASSERT_TRUE(GetClientRect(m_window, &client));
    // Each side is held on its own: 900 comes down to 600 and 700 to 400.
    EXPECT_EQ(client.right, 600);
    EXPECT_EQ(client.bottom, 400);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(m_sdl, &width, &height);
    EXPECT_EQ(width, 600);
    EXPECT_EQ(height, 400);
    // The desktop now holds further drags within them itself.
    SDL_GetWindowMaximumSize(m_sdl, &width, &height);
    // SDL's limits are client sizes, so the frame is taken off again: 616 x 439 becomes 600 x 400.
    EXPECT_EQ(width, 600);
    EXPECT_EQ(height, 400);
    SDL_GetWindowMinimumSize(m_sdl, &width, &height);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 100);
}

// The window holds the mouse while a button pressed in it is down. Losing the focus first ends
// the capture with WM_CAPTURECHANGED, after the button's own message.
TEST_F(SdlWindowTest, AButtonHeldWhenTheFocusGoesEndsTheCaptureWithWmCaptureChanged)
{
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    Push(Button(m_window, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    Pump();
    EXPECT_EQ(CaptureOfThisThread(), m_window);
    Push(Button(m_window, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT));
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Pump();
    EXPECT_EQ(CaptureOfThisThread(), nullptr);
    EXPECT_EQ(Recorder::Messages({WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_CAPTURECHANGED}),
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_CAPTURECHANGED}));
    for (const auto& record : Recorder::Take())
        if (record.message == WM_CAPTURECHANGED) {
            EXPECT_EQ(record.window, m_window);
            // lParam names the window that gains the capture.
            EXPECT_EQ(record.lParam, 0) << "no window took the mouse";
        }
    platform::user32::ReleaseAllKeys();
}

TEST_F(SdlWindowTest, TheCaptureEndsQuietlyWithTheLastButtonsRelease)
{
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    Push(Button(m_window, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    Push(Button(m_window, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE));
    Push(Button(m_window, SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
    Pump();
    // The capture lasts until no button is down, not just until the one that started it is
    // released.
    EXPECT_EQ(CaptureOfThisThread(), m_window) << "the middle button is still down";
    Push(Button(m_window, SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE));
    Pump();
    EXPECT_EQ(CaptureOfThisThread(), nullptr);
    // The capture is already over, so losing the focus has nothing left to end and must send no
    // WM_CAPTURECHANGED.
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Pump();
    EXPECT_TRUE(Recorder::Messages({WM_CAPTURECHANGED}).empty());
}

TEST_F(SdlWindowTest, AClickInAnotherWindowTakesTheCapture)
{
    HWND other = m_recorder.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500, 30, 216, 139);
    // Button asks SDL for this window's ID, so the SDL window has to exist before any press is
    // made.
    ASSERT_NE(platform::SdlWindowOf(other), nullptr);
    Push(Button(m_window, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    Push(Button(other, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT));
    Pump();
    EXPECT_EQ(CaptureOfThisThread(), other);
    std::vector<user32test::Record> changes;
    // Both windows share the recorder's class and its one list, so the record's window field tells
    // which of them lost the mouse.
    for (const auto& record : Recorder::Take())
        if (record.message == WM_CAPTURECHANGED)
            changes.push_back(record);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].window, m_window);
    EXPECT_EQ(changes[0].lParam, reinterpret_cast<LPARAM>(other));
    // TearDown knows only m_window, so the second window is destroyed here.
    DestroyWindow(other);
    EXPECT_EQ(CaptureOfThisThread(), nullptr) << "a window that goes lets go of the mouse";
    platform::user32::ReleaseAllKeys();
}

}  // namespace
