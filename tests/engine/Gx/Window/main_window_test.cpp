// The main window on a thread of its own: muting and releasing input while it is inactive,
// once per change, and the close that ends the thread's frames.

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <functional>
#include <thread>

#include "Audio/GlobalData.h"
#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/Window/Window_impl.h"
#include "Win/Input/KeyboardMouse.h"
#include "Win/Os/Exception.h"
#include "d3d11/recording.h"
#include "user32/message.h"
#include "user32/sdl_window.h"

namespace {

// Queues SDL focus events for the main window, then runs engine frames until their effect shows,
// because a push only queues the event. The single test chains its steps in a fixed order: focus
// gained, lost, gained again, then a close whose exception it catches. The mute count is measured
// against its value at the start, and the recording backend stays installed around the whole
// thread.
void PushFocus(HWND window, bool gained)
{
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(platform::SdlWindowOf(window));
    event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&event);
}

// Frames until the condition holds (a hang guard of ten seconds, never a timing condition).
bool FramesUntil(const std::function<bool()>& condition)
{
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > give_up) {
            return false;
        }
        Ostrel::AdvanceFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(MainWindow, MutesOncePerChangeAndEndsTheThreadWhenClosed)
{
    platform::d3d11::InstallBackend(std::make_shared<platform::d3d11::Recorder>());
    std::thread([] {
        Ostrel::ThreadContextRecordRef record;
        // Read before the window exists, so the later checks measure changes and hold whatever the
        // count starts from.
        const std::int32_t unmuted = Ostrel::Audio::MuteCount().load();
        Ostrel::Gx::MainWindowParams params;
        params.title = "Talvenor";
        params.width = 128;
        params.height = 128;
        params.aspect = 16.0f / 9.0f;
        auto window = Ostrel::Gx::CreateMainWindow(params);
        EXPECT_EQ(Ostrel::Gx::GetMainWindow(), window);
        // The handle is kept apart from the pointer, because the close below is sent after the
        // pointer has been reset.
        const HWND hwnd = static_cast<Ostrel::Gx::Window_impl&>(*window).Handle();
        auto released = [] { return Ostrel::Input::CursorReleasedCount(); };
        auto muted = [unmuted] { return Ostrel::Audio::MuteCount().load() - unmuted; };

        PushFocus(hwnd, true);
        ASSERT_TRUE(FramesUntil([&] { return window->IsActive() && released() == 0; }));
        EXPECT_EQ(muted(), 0);

        PushFocus(hwnd, false);
        ASSERT_TRUE(FramesUntil([&] { return released() == 1; }));
        EXPECT_EQ(muted(), 1);
        // Two frames without a new focus event: a count raised per frame instead of per change
        // would read 3 here.
        Ostrel::AdvanceFrame();
        Ostrel::AdvanceFrame();
        EXPECT_EQ(released(), 1u) << "an unchanged state changes nothing";
        EXPECT_EQ(muted(), 1);

        PushFocus(hwnd, true);
        ASSERT_TRUE(FramesUntil([&] { return released() == 0; }));
        EXPECT_EQ(muted(), 0);

        // The test gives up its own reference first, since holding it could keep the window alive
        // past the unwinding checked at the end.
        window.reset();
        SendMessageW(hwnd, WM_CLOSE, 0, 0);
        bool cancelled = false;
        try {
            Ostrel::AdvanceFrame();
        } catch (const Ostrel::xCancelThread& cancel) {
            cancelled = true;
            EXPECT_EQ(cancel.exitCode, 0);
        }
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(Ostrel::Gx::GetMainWindow(), nullptr) << "gone with the unwinding";
    }).join();
    // The backend goes only after the join, when the thread and its context record are done with
    // it.
    platform::d3d11::InstallBackend(nullptr);
}

}  // namespace
