/*
 * Drives the test hooks by configuring them and then presenting frames by hand, with no real
 * rendering. Each presented frame advances a count that decides which frames are saved as PNG
 * files, when scripted input takes effect and when the window is asked to close. The settings are
 * shared by the whole process, so each test ends by configuring empty values.
 */
#include <gtest/gtest.h>

#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "frame_capture/frame_capture.h"
#include "testhooks/testhooks.h"
#include "user32/message.h"
#include "user32/window.h"
#include "xinput/xinput.h"

namespace {

namespace fs = std::filesystem;

TEST(TestHooks, CapturesEachFrameToNumberedPngFiles)
{
    const fs::path folder = fs::temp_directory_path() / ("testhooks_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    platform::testhooks::Configure(folder.string(), 0, "");
    EXPECT_TRUE(platform::testhooks::CapturesFrames());
    // 2 x 1: red, then blue with an alpha the file does not keep.
    const std::uint8_t pixels[] = {255, 0, 0, 255, 0, 0, 255, 7};
    platform::frame_capture::Presented(nullptr, pixels, 2, 1);
    platform::frame_capture::Presented(nullptr, pixels, 2, 1);
    EXPECT_EQ(platform::testhooks::PresentedFrames(), 2u);

    png_image image = {};
    // The simplified libpng calls refuse an image whose version is not set. The first call reads
    // the header and fills in size and format, which the buffer size below depends on.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, (folder / "frame_000002.png").c_str()));
    EXPECT_EQ(image.format, static_cast<png_uint_32>(PNG_FORMAT_RGB));
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    // The eight bytes presented become six: both alpha values, 255 and 7, are dropped and the
    // colours stay as they were.
    EXPECT_EQ(rgb, (std::vector<std::uint8_t>{255, 0, 0, 0, 0, 255}));
    EXPECT_TRUE(fs::exists(folder / "frame_000001.png"));

    platform::testhooks::Configure("", 0, "");
    EXPECT_FALSE(platform::testhooks::CapturesFrames());
    fs::remove_all(folder);
}

TEST(TestHooks, CapturesOnlyTheListedFramesWhenGivenAList)
{
    const fs::path folder = fs::temp_directory_path() / ("testhooks_listed_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    // The list is deliberately out of order, and the folder does not exist yet.
    platform::testhooks::Configure(folder.string(), 0, "", "4,2");
    const std::uint8_t pixel[] = {1, 2, 3, 255};
    for (int frame = 1; frame <= 5; ++frame) {
        // The question is asked before the frame is presented and is about that coming frame, so a
        // caller can skip preparing pixels nobody will save.
        EXPECT_EQ(platform::testhooks::CapturesFrames(), frame == 2 || frame == 4) << frame;
        platform::frame_capture::Presented(nullptr, pixel, 1, 1);
    }
    EXPECT_TRUE(fs::exists(folder / "frame_000002.png"));
    EXPECT_TRUE(fs::exists(folder / "frame_000004.png"));
    // Counting the entries shows that frames 1, 3 and 5 left no file.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    platform::testhooks::Configure("", 0, "");
    fs::remove_all(folder);
}

TEST(TestHooks, ScriptedPadsReplaceTheControllersUntilReset)
{
    // A line for frame 2 takes effect with the second present, so the pad is absent after the
    // first, there after the second and gone after the third. The mask 1000 is hexadecimal, which
    // is the A button.
    platform::testhooks::Configure("", 0, "2 pad 1 1000 0 32767\n3 pad 1 off\n");
    XINPUT_STATE state = {};
    platform::frame_capture::Presented(nullptr, nullptr, 0, 0);
    EXPECT_EQ(XInputGetState(1, &state), ERROR_DEVICE_NOT_CONNECTED);
    platform::frame_capture::Presented(nullptr, nullptr, 0, 0);
    ASSERT_EQ(XInputGetState(1, &state), ERROR_SUCCESS);
    EXPECT_EQ(state.Gamepad.wButtons, XINPUT_GAMEPAD_A);
    EXPECT_EQ(state.Gamepad.sThumbLY, 32767);
    platform::frame_capture::Presented(nullptr, nullptr, 0, 0);
    EXPECT_EQ(XInputGetState(1, &state), ERROR_DEVICE_NOT_CONNECTED);
    platform::testhooks::Configure("", 0, "");
}

// A window procedure has a fixed signature with no place for a test's own data, so it records into
// globals.
UINT g_lastMessage = 0;
WPARAM g_lastWParam = 0;

// Notes a close request and swallows it. Passed on, SC_CLOSE would lead the default procedure to
// send WM_CLOSE and destroy the window while the test still uses it.
LRESULT RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SYSCOMMAND || message == WM_CLOSE) {
        g_lastMessage = message;
        g_lastWParam = wParam;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST(TestHooks, ClosesTheWindowAfterItsFrameCount)
{
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = RecordingProcedure;
    windowClass.lpszClassName = u"TestHooksClose";
    ASSERT_NE(RegisterClassExW(&windowClass), 0);
    // A message-only window is never shown, but it has a queue that the close can be posted to.
    const HWND window =
        CreateWindowExW(0, u"TestHooksClose", u"", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    platform::testhooks::Configure("", 2, "");
    MSG message;
    platform::frame_capture::Presented(window, nullptr, 0, 0);
    // The count is 2, so the first present must leave the queue empty and the second must post the
    // close.
    EXPECT_FALSE(PeekMessageW(&message, window, 0, 0xFFFF, PM_REMOVE));
    platform::frame_capture::Presented(window, nullptr, 0, 0);
    ASSERT_TRUE(PeekMessageW(&message, window, 0, 0xFFFF, PM_REMOVE));
    // The close was only posted, so the procedure sees it once it is dispatched here.
    DispatchMessageW(&message);
    EXPECT_EQ(g_lastMessage, WM_SYSCOMMAND);
    EXPECT_EQ(g_lastWParam, SC_CLOSE);
    platform::frame_capture::Presented(window, nullptr, 0, 0);
    EXPECT_FALSE(PeekMessageW(&message, window, 0, 0xFFFF, PM_REMOVE)) << "once";
    platform::testhooks::Configure("", 0, "");
    DestroyWindow(window);
}

TEST(TestHooks, FramesAfterTheCloseAreNotCaptured)
{
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    // Nothing is dispatched in this test, so the default procedure never gets to act on the close.
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"TestHooksCapturedFrames";
    ASSERT_NE(RegisterClassExW(&windowClass), 0);
    const HWND window =
        CreateWindowExW(0, u"TestHooksCapturedFrames", u"", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    const fs::path folder = fs::temp_directory_path() / ("testhooks_close_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    platform::testhooks::Configure(folder.string(), 2, "");
    const std::uint8_t pixel[] = {1, 2, 3, 255};
    // The program goes on presenting until the close reaches its window.
    for (int frame = 1; frame <= 4; ++frame) {
        // With a close count of 2, frames 3 and 4 are still presented but must not be captured.
        EXPECT_EQ(platform::testhooks::CapturesFrames(), frame <= 2) << frame;
        platform::frame_capture::Presented(window, pixel, 1, 1);
    }
    EXPECT_TRUE(fs::exists(folder / "frame_000002.png"));
    EXPECT_FALSE(fs::exists(folder / "frame_000003.png"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    platform::testhooks::Configure("", 0, "");
    MSG message;
    // Takes the close off the queue without dispatching it, so the window lives until it is
    // destroyed explicitly below.
    while (PeekMessageW(&message, window, 0, 0xFFFF, PM_REMOVE)) {
    }
    DestroyWindow(window);
    fs::remove_all(folder);
}

TEST(TestHooks, OnlyAScriptOrACaptureMakesTheRunDeterministic)
{
    const fs::path folder = fs::temp_directory_path() / ("testhooks_deterministic_" + std::to_string(::getpid()));
    // A close count alone, the row with 5, does not make a run deterministic.
    const struct {
        std::string folder;
        std::uint32_t closeAfter;
        std::string script;
        bool deterministic;
    } cases[] = {
        {"", 0, "", false},
        {"", 5, "", false},
        {"", 0, "1 focus\n", true},
        {folder.string(), 0, "", true},
    };
    for (const auto& c : cases) {
        platform::testhooks::Configure(c.folder, c.closeAfter, c.script);
        EXPECT_EQ(platform::testhooks::Deterministic(), c.deterministic) << c.closeAfter << " " << c.script;
    }
    // A script's run never sees the machine's own pads, even one that does not script them.
    XINPUT_STATE state = {};
    platform::testhooks::Configure("", 0, "1 focus\n");
    for (DWORD pad = 0; pad < XUSER_MAX_COUNT; ++pad)
        EXPECT_EQ(XInputGetState(pad, &state), ERROR_DEVICE_NOT_CONNECTED) << pad;
    platform::testhooks::Configure("", 0, "");
    fs::remove_all(folder);
}

TEST(TestHooks, TheWindowsThreadTakesInWhatWasReplayedBeforeTheFrameGoesOn)
{
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = RecordingProcedure;
    windowClass.lpszClassName = u"TestHooksTakeIn";
    ASSERT_NE(RegisterClassExW(&windowClass), 0);
    // An earlier test may have left WM_SYSCOMMAND here, which would let the check below pass
    // without any close.
    g_lastMessage = 0;
    // Hands the window over once it exists, so the test thread cannot use it too early.
    std::promise<HWND> made;
    // The window's thread serves what is sent to it, but takes none of its posted messages until
    // its stop message comes.
    std::thread owner([&made] {
        const HWND window =
            CreateWindowExW(0, u"TestHooksTakeIn", u"", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, nullptr, nullptr);
        made.set_value(window);
        MSG message;
        // The filter lets only WM_USER through, so this wait cannot be what takes the posted close
        // off the queue.
        GetMessageW(&message, nullptr, WM_USER, WM_USER);
        DestroyWindow(window);
    });
    const HWND window = made.get_future().get();
    ASSERT_NE(window, nullptr);
    const DWORD ownerId = GetWindowThreadProcessId(window, nullptr);
    platform::testhooks::Configure("", 1, "1 focus\n");
    platform::frame_capture::Presented(window, nullptr, 0, 0);
    // Must return only after the window's thread has dispatched the close. Otherwise the check
    // below could read the global too soon.
    platform::testhooks::TakeInReplayedInput();
    EXPECT_EQ(g_lastMessage, WM_SYSCOMMAND) << "the close was dispatched on the window's thread";
    platform::testhooks::Configure("", 0, "");
    // Ends the wait in the owner thread, which then destroys the window itself, as only the
    // creating thread can.
    PostThreadMessageW(ownerId, WM_USER, 0, 0);
    owner.join();
}

}  // namespace
