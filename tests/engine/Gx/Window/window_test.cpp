// The game window's thread protocol, its window procedure's events and full-screen results.

#include <gmock/gmock.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "Win/Os/Exception.h"
#include "testhooks/testhooks.h"
#include "user32/cursor.h"
#include "user32/keys.h"
#include "user32/keystate.h"
#include "user32/message.h"
#include "user32/metrics.h"
#include "user32/sdl_window.h"
#include "user32/window.h"
#include "window_fixture.h"

namespace {

using Ostrel::Gx::kRequestCancel;
using Ostrel::Gx::kRequestPause;
using Ostrel::Gx::kRequestResize;
using Ostrel::Gx::kRequestResume;
using Ostrel::Input::Event;

// Feeds window messages, SDL events and scripted input to a window and checks the queued input
// events, the calls in the recorder's log and the window's state after a present. The tests run on
// the rendering thread, so a test that waits for the answer to a request makes it from a second
// thread, while its own thread answers in SendAndWait or Present. Input becomes visible in the
// front buffer when UpdateKeyboardMouse swaps the queue's buffers. Scripts and held keys are not
// reset by the fixture, so the tests that configure a script clear both at their end.
bool Logged(const std::vector<std::string>& log, const std::string& line)
{
    return std::find(log.begin(), log.end(), line) != log.end();
}

TEST_F(GxWindowTest, CreationGivesTheAskedClientSizeAndBuffers)
{
    EXPECT_EQ(window->GetWidthF(), 128.0f);
    EXPECT_EQ(window->GetHeightF(), 128.0f);
    DXGI_SWAP_CHAIN_DESC desc = {};
    ASSERT_EQ(Impl().SwapChain()->GetDesc(&desc), S_OK);
    EXPECT_EQ(desc.BufferDesc.Width, 128u);
    EXPECT_EQ(desc.BufferDesc.Height, 128u);
    EXPECT_FALSE(window->IsFullscreen());
    EXPECT_EQ(Impl().RefreshRate(), 60.0f);
}

TEST_F(GxWindowTest, RefreshRatesWithinOneOfSixtyCountAsSixty)
{
    // 59.94 and 60.99 lie less than one away from 60 and are stored as 60, while 59 is exactly one
    // away and stays 59. The last mode has a denominator of 0, and its numerator alone is then the
    // rate.
    const struct {
        DXGI_RATIONAL mode;
        float stored;
    } cases[] = {
        {{5994, 100}, 60.0f}, {{6099, 100}, 60.0f}, {{75, 1}, 75.0f}, {{59, 1}, 59.0f}, {{61, 0}, 61.0f},
    };
    for (const auto& c : cases) {
        recorder->refreshRate = c.mode;
        window->UpdateRefreshRate();
        EXPECT_EQ(Impl().RefreshRate(), c.stored) << c.mode.Numerator << "/" << c.mode.Denominator;
    }
}

TEST_F(GxWindowTest, AnIntervalAboveOneWaitsForAllButOneVerticalBlankBeforeThePresent)
{
    for (unsigned interval : {0u, 1u, 3u}) {
        recorder->ClearLog();
        window->Present(interval);
        const auto log = recorder->Log();
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test.
        const auto present = std::find_if(log.begin(), log.end(),
                                          [](const std::string& line) { return line.rfind("Present(", 0) == 0; });
        ASSERT_NE(present, log.end());
        // Only the lines before the present are counted: interval 3 gives two waits, 1 and 0 give
        // none. The case split also keeps the unsigned 0 - 1 from wrapping to a huge count.
        EXPECT_EQ(std::count(log.begin(), present, "WaitForVBlank"), interval > 1 ? interval - 1 : 0)
            << "interval " << interval;
    }
}

TEST_F(GxWindowTest, StaleRequestIsServedLaterAndItsReplyDiscarded)
{
    // Nobody serves the first request: it times out and leaves a cancel behind.
    bool first = true;
    // The rendering thread is held in the join meanwhile and serves nothing, so the 50 ms are sure
    // to run out.
    std::thread([&] { first = Impl().Request(kRequestResize, 50); }).join();
    EXPECT_FALSE(first);

    // A later wait of the rendering thread serves the stale request (a resize replies) and
    // drops the cancel.
    Impl().SendAndWait(Ostrel::Gx::kMessageAcknowledge, 0);

    // The next request skips the stale reply and gets its own.
    std::atomic<bool> done = false;
    bool second = false;
    std::thread window_thread([&] {
        second = Impl().Request(kRequestResize, 5000);
        done = true;
    });
    // One pass may come before the request is queued, so the wait is repeated until the other
    // thread is through. The flag is atomic because both threads use it while running; the result
    // is read only after the join.
    while (!done) {
        Impl().SendAndWait(Ostrel::Gx::kMessageAcknowledge, 0);
    }
    window_thread.join();
    EXPECT_TRUE(second);

    Ostrel::Gx::RequestKind kind;
    std::uint32_t serial;
    // A false return means the stale request, its cancel and the second request have all been
    // consumed. The kind and serial are not read in that case.
    EXPECT_FALSE(Impl().TakeRequest(0, kind, serial)) << "nothing left queued";
}

TEST_F(GxWindowTest, PauseIsAnsweredAtPresentAndAgainAfterTheResume)
{
    std::atomic<bool> done = false;
    bool paused = false;
    bool resumed = false;
    std::thread window_thread([&] {
        paused = Impl().Request(kRequestPause, 5000);
        // The resume is asked for only once the pause has been answered; otherwise the result
        // stays false and the last check fails.
        resumed = paused && Impl().Request(kRequestResume, 5000);
        done = true;
    });
    while (!done) {
        // Both requests are served from inside these presents. The flag is set even when a request
        // times out, so a missing answer shows in the checks after the join.
        window->Present(0);
    }
    window_thread.join();
    EXPECT_TRUE(paused);
    EXPECT_TRUE(resumed);
}

TEST_F(GxWindowTest, RequestWithoutWaitingReturnsAtOnceAndStaysQueued)
{
    // With a wait of 0 no reply can have come, as the thread that would serve the request is this
    // one. True means here that the request was queued, not that it was answered.
    EXPECT_TRUE(Impl().Request(kRequestCancel, 0));
    Ostrel::Gx::RequestKind kind;
    std::uint32_t serial;
    ASSERT_TRUE(Impl().TakeRequest(0, kind, serial));
    EXPECT_EQ(kind, kRequestCancel);
}

// Each message through the window procedure on its own thread, and the event it queues.
TEST_F(GxWindowTest, MessagesBecomeInputEvents)
{
    const HWND hwnd = Impl().Handle();
    // The numbers of an expected event are, in order: kind (0 key, 1 character, 2 button, 3 move,
    // 4 wheel), state (1 down, 0 up, 2 double click), repeat, modifiers, key, character, button (1
    // left, 2 middle, 4 right), x, y and wheel steps.
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        std::vector<Event> events;
    };
    const LPARAM at = MAKELPARAM(74, 60);  // (10, 4) from the centre of 128 x 128, y up
    // The order of the cases matters: the lost capture reports the position of the move before it,
    // and the wheel cases between them carry another position that must not replace it. That move
    // at client (0, 127) becomes (0 - 64, 64 - 127) = (-64, -63). Bit 30 of lParam tells that the
    // key was already down, which makes the second key press a repeat. A wheel turn of 120 is one
    // step, and half of that queues an event with 0 steps.
    const Case cases[] = {
        {WM_KEYDOWN, 'A', 1, {{0, 1, 0, 0, 'A', 0, 0, 0, 0, 0}}},
        {WM_KEYDOWN, 'A', 1 | (1 << 30), {{0, 1, 1, 0, 'A', 0, 0, 0, 0, 0}}},
        {WM_KEYUP, 'A', 1 | (3u << 30), {{0, 0, 0, 0, 'A', 0, 0, 0, 0, 0}}},
        {WM_CHAR, 0x00E9, 1, {{1, 0, 0, 0, 0, 0x00E9, 0, 0, 0, 0}}},
        {WM_UNICHAR, 0x1F600, 1, {{1, 0, 0, 0, 0, 0x1F600, 0, 0, 0, 0}}},
        {WM_LBUTTONDOWN, 0, at, {{2, 1, 0, 0, 0, 0, 1, 10, 4, 0}}},
        {WM_MBUTTONUP, 0, at, {{2, 0, 0, 0, 0, 0, 2, 10, 4, 0}}},
        {WM_RBUTTONDBLCLK, 0, at, {{2, 2, 0, 0, 0, 0, 4, 10, 4, 0}}},
        {WM_MOUSEMOVE, 0, MAKELPARAM(0, 127), {{3, 0, 0, 0, 0, 0, 0, -64, -63, 0}}},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, 120), at, {{4, 0, 0, 0, 0, 0, 0, 0, 0, 1}}},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, -120), at, {{4, 0, 0, 0, 0, 0, 0, 0, 0, -1}}},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, 60), at, {{4, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
        // Capture lost to another window: three ups at the last mouse position, even with no
        // button down.
        {WM_CAPTURECHANGED,
         0,
         0x1234,
         {{2, 0, 0, 0, 0, 0, 1, -64, -63, 0}, {2, 0, 0, 0, 0, 0, 2, -64, -63, 0}, {2, 0, 0, 0, 0, 0, 4, -64, -63, 0}}},
        {WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd), {}},
    };
    for (const Case& c : cases) {
        Ostrel::Input::UpdateKeyboardMouse();  // the front buffer now holds nothing
        // SendMessageW returns after the procedure has handled the message, so one swap is enough
        // and no waiting loop is needed.
        SendMessageW(hwnd, c.message, c.wParam, c.lParam);
        Ostrel::Input::UpdateKeyboardMouse();
        EXPECT_EQ(Impl().InputQueue()->FrontEvents(), c.events) << "message 0x" << std::hex << c.message;
    }
}

// Each key event carries the modifiers as they were when its key went down or up, even when the
// whole sequence is read from the device at once (as a frame's scripted input is).
TEST_F(GxWindowTest, ModifiersAreThoseOfTheTimeOfEachKeyMessage)
{
    // Each script line begins with its frame; all nine say 1, so a single present hands them over
    // together.
    platform::testhooks::Configure("", 0,
                                   "1 key down shift\n1 key down ctrl\n1 key down b\n"
                                   "1 key up shift\n1 key up ctrl\n1 key up b\n"
                                   "1 mouse down right 64 64\n1 key down alt\n1 mouse up right 64 64\n");
    platform::testhooks::FramePresented(Impl().Handle());
    // The fourth number holds the modifiers: 1 shift, 2 control, 4 alt. A modifier's own press
    // already includes it and its release no longer does, so shift reads 1, control 3, and shift's
    // release leaves 2. Alt going down queues no event of its own, which is why nine lines give
    // eight events; it shows only as the 4 on the button's release.
    const std::vector<Event> expected = {
        {0, 1, 0, 1, VK_SHIFT, 0, 0, 0, 0, 0},   {0, 1, 0, 3, VK_CONTROL, 0, 0, 0, 0, 0},
        {0, 1, 0, 3, 'B', 0, 0, 0, 0, 0},        {0, 0, 0, 2, VK_SHIFT, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, VK_CONTROL, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 'B', 0, 0, 0, 0, 0},
        {2, 1, 0, 0, 0, 0, 4, 0, 0, 0},          {2, 0, 0, 4, 0, 0, 4, 0, 0, 0},
    };
    EXPECT_EQ(Collect(expected.size()), expected);
    platform::testhooks::Configure("", 0, "");
    // The script never lets go of alt, so without this the key would still be down for the tests
    // that follow.
    platform::user32::ReleaseAllKeys();
}

TEST_F(GxWindowTest, CloseOnlyRaisesTheFlagAtTheNextPresent)
{
    SendMessageW(Impl().Handle(), WM_CLOSE, 0, 0);
    // The message has been handled by now, yet the flag must still be down: the present is what
    // raises it.
    EXPECT_FALSE(window->IsCloseRequested());
    window->Present(0);
    EXPECT_TRUE(window->IsCloseRequested());
    EXPECT_TRUE(IsWindow(Impl().Handle()));
}

TEST_F(GxWindowTest, AltEnterSwitchesOnceAtTheNextPresent)
{
    for (int i = 0; i < 3; ++i) {
        // 13 is the Enter key and bit 29 of lParam says that Alt is held. The three messages
        // before one present must merge into a single switch; the second present below would
        // switch back if one of them were still pending.
        EXPECT_EQ(SendMessageW(Impl().Handle(), WM_SYSKEYDOWN, 13, 1 << 29), 0);
    }
    window->Present(0);
    EXPECT_TRUE(window->IsFullscreen());
    window->Present(0);
    EXPECT_TRUE(window->IsFullscreen());
}

TEST_F(GxWindowTest, FullScreenWithAModeAndBack)
{
    recorder->ClearLog();
    EXPECT_TRUE(window->SetFullscreen(1, 1280, 720));
    EXPECT_TRUE(window->IsFullscreen());
    const auto log = recorder->Log();
    EXPECT_TRUE(Logged(log, "ResizeTarget(1280, 720)"));
    EXPECT_TRUE(Logged(log, "SetFullscreenState(1)"));
    DXGI_SWAP_CHAIN_DESC desc = {};
    Impl().SwapChain()->GetDesc(&desc);
    // DXGI lets ResizeTarget change the display mode only with this flag, so the asked 1280 x 720
    // depends on it. Masking leaves room for other flags.
    EXPECT_EQ(desc.Flags & DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH, DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH);

    // Cleared so that the line of the first switch cannot be taken for one made by the repeated
    // call, which has to succeed without switching again.
    recorder->ClearLog();
    EXPECT_TRUE(window->SetFullscreen(1, 1280, 720)) << "already there";
    EXPECT_FALSE(Logged(recorder->Log(), "SetFullscreenState(1)"));

    // No size is given for the way back: the window returns to the 128 x 128 it had before the
    // switch.
    EXPECT_TRUE(window->SetFullscreen(0, 0, 0));
    EXPECT_FALSE(window->IsFullscreen());
    EXPECT_EQ(window->GetWidthF(), 128.0f);
    EXPECT_EQ(window->GetHeightF(), 128.0f);
}

TEST_F(GxWindowTest, ImpossibleSwitchReturnsFalseAndStaysWindowed)
{
    // Both results mean that the switch cannot be made now. The second is a status that FAILED()
    // does not catch, so it has to be recognised by its value; a removed device, below, is a real
    // error and throws.
    for (HRESULT refusal : {DXGI_ERROR_NOT_CURRENTLY_AVAILABLE, DXGI_STATUS_MODE_CHANGE_IN_PROGRESS}) {
        recorder->FailNext("SetFullscreenState", refusal);
        EXPECT_FALSE(window->SetFullscreen(1, 0, 0));
        EXPECT_FALSE(window->IsFullscreen());
    }
    recorder->FailNext("SetFullscreenState", DXGI_ERROR_DEVICE_REMOVED);
    try {
        window->SetFullscreen(1, 0, 0);
        ADD_FAILURE() << "no exception";
    } catch (const Ostrel::Exception& error) {
        EXPECT_THAT(error.what(), testing::StartsWith("GxWindow : IDXGISwapChain::SetFullscreenState() failed"));
    }
    // No in-progress byte is left raised: a resize is asked for again.
    EXPECT_TRUE(window->SetFullscreen(1, 0, 0));
}

TEST_F(GxWindowTest, ZeroClientAreaResizesTheBuffersToOnePixel)
{
    recorder->ClearLog();
    // The message alone does not resize the buffers; the call below does. Each side is raised to
    // at least 1, because DXGI reads a 0 in ResizeBuffers as a request for the client area's own
    // size.
    SendMessageW(Impl().Handle(), WM_SIZE, 0, MAKELPARAM(0, 0));
    window->ResizeBuffersIfNeeded();
    EXPECT_TRUE(Logged(recorder->Log(), "ResizeBuffers(2, 1, 1, 0)"));
    // Going back to 128 x 128 shows that the one-pixel buffers last only as long as the empty
    // client area.
    SendMessageW(Impl().Handle(), WM_SIZE, 0, MAKELPARAM(128, 128));
    window->ResizeBuffersIfNeeded();
    EXPECT_TRUE(Logged(recorder->Log(), "ResizeBuffers(2, 128, 128, 0)"));
}

TEST_F(GxWindowTest, ScriptedInputReachesTheQueueAsLiveInputDoes)
{
    platform::testhooks::Configure("", 0,
                                   "# one of each\n"
                                   "1 focus\n"
                                   "1 key down a\n"
                                   "1 text a\n"
                                   "1 mouse move 74 60\n"
                                   "1 mouse down left 74 60\n"
                                   "1 mouse up left 74 60\n"
                                   "1 wheel -1\n"
                                   "2 key down space\n");
    platform::testhooks::FramePresented(Impl().Handle());
    // Six of the lines for frame 1 queue one event each; the focus line queues none. Client (74,
    // 60) is (10, 4) from the centre, as for live messages.
    const std::vector<Event> expected = {
        {0, 1, 0, 0, 'A', 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 'a', 0, 0, 0, 0}, {3, 0, 0, 0, 0, 0, 0, 10, 4, 0},
        {2, 1, 0, 0, 0, 0, 1, 10, 4, 0},  {2, 0, 0, 0, 0, 0, 1, 10, 4, 0},  {4, 0, 0, 0, 0, 0, 0, 0, 0, -1},
    };
    EXPECT_EQ(Collect(expected.size()), expected);
    // The key is down and the window has the focus, so the next poll holds it.
    Ostrel::Input::UpdateKeyboardMouse();
    EXPECT_TRUE(Ostrel::Input::KeyHeld('A'));
    EXPECT_FALSE(Ostrel::Input::KeyHeld(' ')) << "frame 2's events wait for the second present";
    platform::testhooks::Configure("", 0, "");
    platform::user32::ReleaseAllKeys();
}

// The scripted frame's input taken in, then the frame step's poll.
void NextFrame(HWND window)
{
    platform::testhooks::FramePresented(window);
    // This must come before the poll: the poll swaps the queue's buffers, so input taken in after
    // it would show a frame late.
    platform::testhooks::TakeInReplayedInput();
    Ostrel::Input::UpdateKeyboardMouse();
}

// A key and a click released within the frame they went down in still reach the game, as one
// press each; a key held over several frames is one press too.
TEST_F(GxWindowTest, TapsShorterThanAFrameAreOnePressEach)
{
    platform::testhooks::Configure("", 0,
                                   "1 focus\n"
                                   "1 key down a\n"
                                   "1 key up a\n"
                                   "1 mouse down left 74 60\n"
                                   "1 mouse up left 74 60\n"
                                   "3 key down b\n"
                                   "5 key up b\n");
    struct Frame {
        bool aPressed, aHeld;
        std::uint32_t mousePressed;
        bool bPressed, bHeld;
    };
    // Row n is the state after frame n. The tap on A begins and ends in frame 1, so it reads
    // pressed and held there and is gone in row 2. B goes down in frame 3 and up in frame 5:
    // pressed in row 3 alone, held in rows 3 and 4.
    const Frame expected[] = {
        {true, true, 1, false, false},  {false, false, 0, false, false}, {false, false, 0, true, true},
        {false, false, 0, false, true}, {false, false, 0, false, false},
    };
    for (std::size_t frame = 0; frame < std::size(expected); ++frame) {
        NextFrame(Impl().Handle());
        const Frame& want = expected[frame];
        SCOPED_TRACE("after frame " + std::to_string(frame + 1));
        EXPECT_EQ(Ostrel::Input::KeyPressed('A'), want.aPressed);
        EXPECT_EQ(Ostrel::Input::KeyHeld('A'), want.aHeld);
        EXPECT_EQ(Ostrel::Input::MousePressed(), want.mousePressed);
        EXPECT_EQ(Ostrel::Input::KeyPressed('B'), want.bPressed);
        EXPECT_EQ(Ostrel::Input::KeyHeld('B'), want.bHeld);
    }
    platform::testhooks::Configure("", 0, "");
    platform::user32::ReleaseAllKeys();
}

// Live keys reach the key state when the window's thread reads them and the queue when their
// messages are dispatched, which may fall on either side of a frame's poll: a key the poll
// already saw down is not pressed again by its late event, and an auto-repeat is no press.
TEST_F(GxWindowTest, AnEventArrivingAfterThePollSawItsKeyIsNoSecondPress)
{
    platform::testhooks::Configure("", 0, "1 focus\n");
    NextFrame(Impl().Handle());
    const std::shared_ptr<Ostrel::Input::Queue>& queue = Impl().InputQueue();

    // Changes the key state without queueing an event, which sets up the case where the poll falls
    // between the two.
    platform::user32::NoteScancode(SDL_SCANCODE_A, true);
    Ostrel::Input::UpdateKeyboardMouse();
    EXPECT_TRUE(Ostrel::Input::KeyPressed('A'));
    // The late press, a repeat and the release all land in one buffer while the key state is
    // already up again. The next poll must report no second press but still hold the key for that
    // frame, and the poll after it lets go.
    queue->PushKey(true, false, 0, 'A');
    queue->PushKey(true, true, 0, 'A');
    platform::user32::NoteScancode(SDL_SCANCODE_A, false);
    queue->PushKey(false, false, 0, 'A');
    Ostrel::Input::UpdateKeyboardMouse();
    EXPECT_FALSE(Ostrel::Input::KeyPressed('A'));
    EXPECT_TRUE(Ostrel::Input::KeyHeld('A'));
    Ostrel::Input::UpdateKeyboardMouse();
    EXPECT_FALSE(Ostrel::Input::KeyHeld('A'));

    // An auto-repeat of a key already let go.
    queue->PushKey(true, true, 0, 'A');
    Ostrel::Input::UpdateKeyboardMouse();
    EXPECT_FALSE(Ostrel::Input::KeyHeld('A'));
    platform::testhooks::Configure("", 0, "");
    platform::user32::ReleaseAllKeys();
}

}  // namespace

namespace {

TEST_F(GxWindowTest, DefaultSizeIsEvenAndAGivenXAloneMovesOnlyHorizontally)
{
    Ostrel::Gx::Window::CreateParams params;
    params.title = "second";
    // Only x is given; y and the size keep their defaults.
    params.x = 40;
    auto other = Ostrel::Gx::Window::Create(params);
    auto& impl = static_cast<Ostrel::Gx::Window_impl&>(*other);
    EXPECT_EQ(impl.ClientWidth() % 2, 0);
    EXPECT_EQ(impl.ClientHeight() % 2, 0);
    EXPECT_GT(impl.ClientWidth(), 0);
    RECT rect = {};
    // This is the outer rectangle, so the given x places the frame's left edge and not that of the
    // client area.
    ASSERT_TRUE(GetWindowRect(impl.Handle(), &rect));
    EXPECT_EQ(rect.left, 40);
}

// Dragging the left edge to an odd client width: the width loses a pixel on the left, so the
// right edge stays where it was.
TEST_F(GxWindowTest, OddWidthFromTheLeftEdgeKeepsTheRightEdge)
{
    const HWND hwnd = Impl().Handle();
    RECT client = {100, 100, 100 + 301, 100 + 200};
    SendMessageW(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
    // WM_NCCALCSIZE turns the outer rectangle into the client rectangle, so the difference is the
    // width of the frame. It is measured because it depends on the window's style and the system.
    const int frameWidth = 301 - (client.right - client.left);
    // An outer width whose client width is odd.
    const int outer = 301 + ((client.right - client.left) % 2 == 0 ? 1 : 0);
    RECT drag = {100, 100, 100 + outer, 300};
    // Names the dragged edge, which the position message below does not carry, so it has to be
    // sent first.
    SendMessageW(hwnd, WM_SIZING, WMSZ_LEFT, reinterpret_cast<LPARAM>(&drag));
    WINDOWPOS position = {hwnd, nullptr, 100, 100, outer, 200, SWP_NOZORDER};
    SendMessageW(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
    EXPECT_EQ(position.cx, outer - 1);
    EXPECT_EQ(position.x, 101);
    EXPECT_EQ((position.cx - frameWidth) % 2, 0);
    EXPECT_EQ(position.x + position.cx, 100 + outer) << "right edge kept";
    EXPECT_TRUE(position.flags & SWP_NOCOPYBITS);
    SendMessageW(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace

namespace {

TEST(Letterbox, BarsBorderTheContentArea)
{
    using Bar = Ostrel::Gx::LetterboxBar;
    // A bar is given by its centre and full size, with the origin in the middle of the window.
    struct Case {
        float width, height, aspect;
        Bar bars[2];
    };
    // At 128 x 128 and 16:9 the content is 128 x 9 / 16 = 72 rows high, from -36 to 36. A bar of
    // 56 centred on 64 reaches from 36 to 92, so it meets the content exactly and its outer half
    // lies outside the window. Bars are twice as long as the window side they run along.
    const Case cases[] = {
        // Too tall for 16:9: 72 rows of content, bars of 56 centred on the top and bottom edges.
        {128, 128, 16.0f / 9.0f, {{0, -64, 256, 56}, {0, 64, 256, 56}}},
        {1280, 1024, 16.0f / 9.0f, {{0, -512, 2560, 304}, {0, 512, 2560, 304}}},
        // Too wide for 1:2: 64 columns of content, bars of 64 centred on the side edges.
        {128, 128, 0.5f, {{-64, 0, 64, 256}, {64, 0, 64, 256}}},
        // Exact: bars of zero width.
        {1920, 1080, 16.0f / 9.0f, {{-960, 0, 0, 2160}, {960, 0, 0, 2160}}},
    };
    for (const Case& c : cases) {
        Bar bars[2];
        Ostrel::Gx::GetLetterboxBars(c.width, c.height, c.aspect, bars);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(bars[i].x, c.bars[i].x, 1e-3f) << c.width << "x" << c.height;
            EXPECT_NEAR(bars[i].y, c.bars[i].y, 1e-3f) << c.width << "x" << c.height;
            EXPECT_NEAR(bars[i].width, c.bars[i].width, 1e-3f) << c.width << "x" << c.height;
            EXPECT_NEAR(bars[i].height, c.bars[i].height, 1e-3f) << c.width << "x" << c.height;
        }
    }
}

}  // namespace

namespace {

TEST_F(GxWindowTest, MaximumTrackingWidthIsTwiceTheFullScreenWidth)
{
    const HWND hwnd = Impl().Handle();
    RECT probe = {0, 0, 512, 512};
    SendMessageW(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&probe));
    const int frame = 512 - (probe.right - probe.left);
    MINMAXINFO info = {};
    // Large starting values show which field the procedure touches: x is lowered and y comes back
    // as it was.
    info.ptMaxTrackSize = {1000000, 1000000};
    EXPECT_EQ(SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info)), 0);
    // The limit on the client area is twice the full-screen width less 16, and the frame is added
    // because ptMaxTrackSize is an outer size. With a width of 1920 and a frame of 16 that is 3840
    // - 16 + 16 = 3840.
    EXPECT_EQ(info.ptMaxTrackSize.x, 2 * GetSystemMetrics(SM_CXFULLSCREEN) - 16 + frame);
    EXPECT_EQ(info.ptMaxTrackSize.y, 1000000);
}

// ShowCursor returns the count after its change, so one call up and one down read it and leave it
// as it was: from 0 the first returns 1, which gives 0.
int CursorCount()
{
    const int count = ShowCursor(TRUE) - 1;
    ShowCursor(FALSE);
    return count;
}

// Returns as soon as the event is queued, so a caller has to wait for its effect.
void PushWindowEvent(HWND window, SDL_WindowEventID id)
{
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(platform::SdlWindowOf(window));
    event.window.event = id;
    SDL_PushEvent(&event);
}

// The system cursor hides only while a mouse callback is installed and the mouse is inside.
TEST_F(GxWindowTest, SystemCursorHidesWhileACallbackDrawsOneInside)
{
    const HWND hwnd = Impl().Handle();
    const int shown = CursorCount();
    window->SetMouseCallback([](const Ostrel::Matrix<1, 2, float>&) {});
    EXPECT_EQ(CursorCount(), shown) << "the mouse is outside";

    PushWindowEvent(hwnd, SDL_WINDOWEVENT_ENTER);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The enter event is taken in at a time the test does not control, so moves are sent until one
    // of them finds the mouse inside and hides the cursor.
    while (CursorCount() == shown && std::chrono::steady_clock::now() < give_up) {
        SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(CursorCount(), shown - 1) << "hidden once";
    // ShowCursor counts its calls, so hiding again on each move would need as many calls to show
    // the cursor again.
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(11, 10));
    EXPECT_EQ(CursorCount(), shown - 1) << "still hidden once";

    window->SetMouseCallback(nullptr);
    EXPECT_EQ(CursorCount(), shown);
    PushWindowEvent(hwnd, SDL_WINDOWEVENT_LEAVE);
}

// Moves the mouse over the window until the system cursor reads as wanted (a hang guard only).
bool MoveUntilCursorIs(HWND window, int wanted)
{
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // SDL_QUERY reads the cursor's state without changing it.
    while (SDL_ShowCursor(SDL_QUERY) != wanted && std::chrono::steady_clock::now() < give_up) {
        SDL_Event motion = {};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.windowID = SDL_GetWindowID(platform::SdlWindowOf(window));
        motion.motion.x = 10;
        motion.motion.y = 10;
        SDL_PushEvent(&motion);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Asked again because the loop also ends when the time is up.
    return SDL_ShowCursor(SDL_QUERY) == wanted;
}

TEST_F(GxWindowTest, InFullScreenTheMouseOverTheWindowHasNoCursorShape)
{
    const HWND hwnd = Impl().Handle();
    if (platform::SdlWindowOf(hwnd) == nullptr) {
        GTEST_SKIP() << "no SDL video (run with SDL_VIDEODRIVER=offscreen)";
    }
    EXPECT_TRUE(MoveUntilCursorIs(hwnd, SDL_ENABLE)) << "windowed: the arrow";
    ASSERT_TRUE(window->SetFullscreen(1, 0, 0));
    EXPECT_TRUE(MoveUntilCursorIs(hwnd, SDL_DISABLE));
    ASSERT_TRUE(window->SetFullscreen(0, 0, 0));
    EXPECT_TRUE(MoveUntilCursorIs(hwnd, SDL_ENABLE)) << "the arrow again";
    PushWindowEvent(hwnd, SDL_WINDOWEVENT_LEAVE);
}

// The engine's window as it sees a desktop of several screens side by side.
WNDPROC g_engineProcedure = nullptr;
// Goes in front of the engine's procedure and forwards each message to it. The tracking width is
// raised before the call, so the engine's own limit has the last word.
LRESULT WideDesktopProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETMINMAXINFO) {
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMaxTrackSize.x = 100000;
    }
    return CallWindowProcW(g_engineProcedure, window, message, wParam, lParam);
}

TEST_F(GxWindowTest, OnAWideDesktopTheWindowIsHeldToTwiceTheScreenWidth)
{
    const HWND hwnd = Impl().Handle();
    SDL_Window* sdl = platform::SdlWindowOf(hwnd);
    if (sdl == nullptr) {
        GTEST_SKIP() << "no SDL video (run with SDL_VIDEODRIVER=offscreen)";
    }
    g_engineProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WideDesktopProcedure)));
    // Asks for far more than the limit; the client width that results shows where the window was
    // held.
    ASSERT_TRUE(SetWindowPos(hwnd, nullptr, 0, 0, 100000, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
    // The same limit as for the tracking width, here without the frame because the client area is
    // compared.
    const int limit = 2 * GetSystemMetrics(SM_CXFULLSCREEN) - 16;
    RECT client = {};
    ASSERT_TRUE(GetClientRect(hwnd, &client));
    EXPECT_EQ(client.right, limit);
    int width = 0;
    int height = 0;
    SDL_GetWindowMaximumSize(sdl, &width, &height);
    EXPECT_EQ(width, limit) << "a drag on the desktop stops there too";
    // Puts the engine's procedure back before the fixture destroys the window.
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_engineProcedure));
}

// A button pressed in the window and still down when the focus goes is let go: the game sees
// the press and then every button come up.
TEST_F(GxWindowTest, AButtonHeldWhenTheFocusGoesIsLetGo)
{
    const HWND hwnd = Impl().Handle();
    if (platform::SdlWindowOf(hwnd) == nullptr) {
        GTEST_SKIP() << "no SDL video (run with SDL_VIDEODRIVER=offscreen)";
    }
    PushWindowEvent(hwnd, SDL_WINDOWEVENT_FOCUS_GAINED);
    SDL_Event button = {};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.windowID = SDL_GetWindowID(platform::SdlWindowOf(hwnd));
    button.button.button = SDL_BUTTON_LEFT;
    button.button.clicks = 1;
    button.button.x = 64;
    button.button.y = 64;
    SDL_PushEvent(&button);
    PushWindowEvent(hwnd, SDL_WINDOWEVENT_FOCUS_LOST);
    // The press at client (64, 64) is the centre, hence (0, 0). The loss of focus then queues an
    // up for each of the three buttons, including the two that were never down.
    const std::vector<Event> expected = {
        {2, 1, 0, 0, 0, 0, 1, 0, 0, 0},
        {2, 0, 0, 0, 0, 0, 1, 0, 0, 0},
        {2, 0, 0, 0, 0, 0, 2, 0, 0, 0},
        {2, 0, 0, 0, 0, 0, 4, 0, 0, 0},
    };
    EXPECT_EQ(Collect(expected.size()), expected);
    platform::user32::ReleaseAllKeys();
}

}  // namespace
