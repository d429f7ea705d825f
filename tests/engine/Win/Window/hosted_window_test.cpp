/*
 * Runs a top-level window on an HwndHostThread and follows its size and close messages from two
 * sources: calls on the Window and events pushed into the SDL queue. The handler runs on the host
 * thread and records messages in Seen, which the test thread reads under a lock. Work on the
 * window goes through host->Run, so it happens on the thread that created it.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Win/Window/HwndHostThread.h"
#include "Win/Window/Window.h"
#include "user32/message.h"
#include "user32/sdl_window.h"
#include "user32/window.h"

using Ostrel::HwndHostThread;
using Ostrel::Win::Window;

namespace {

// What the handler of a hosted window saw, read by the test thread.
class Seen {
public:
    void Add(UINT message, LPARAM lParam)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_messages.push_back({message, lParam});
    }
    // Compares lParam too, since for WM_SIZE it carries the new client size.
    bool Has(UINT message, LPARAM lParam) const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const auto& seen : m_messages)
            if (seen.first == message && seen.second == lParam)
                return true;
        return false;
    }
    // Waits for the message; a generous limit only guards against a hang.
    bool WaitFor(UINT message) const
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < limit) {
            {
                // The lock is held only for the search and given up before the sleep; otherwise
                // the handler could hardly add the message being waited for.
                std::lock_guard<std::mutex> guard(m_lock);
                for (const auto& seen : m_messages)
                    if (seen.first == message)
                        return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

private:
    // Mutable so that the const readers can lock it.
    mutable std::mutex m_lock;
    std::vector<std::pair<UINT, LPARAM>> m_messages;
};

TEST(HostedWindow, ATopLevelWindowOnAHostThreadSeesItsResizesAndItsClose)
{
    auto host = HwndHostThread::Create();
    Seen seen;
    std::shared_ptr<Window> window;
    SDL_Window* sdl = nullptr;
    host->Run([&] {
        Window::CreateParams params;
        params.style = WS_OVERLAPPEDWINDOW;
        params.title = "Talvenor";
        params.width = 656;
        params.height = 519;
        params.handler = [&](const std::shared_ptr<Window>& self, UINT message, WPARAM wParam, LPARAM lParam) {
            seen.Add(message, lParam);
            // The default handling of WM_CLOSE would destroy the window, which is still measured
            // below.
            if (message == WM_CLOSE)
                return LRESULT(0);  // closing only raises a flag in the game; the window stays
            return self->CallOriginalProc(message, wParam, lParam);
        };
        window = Window::Create(params);
        SetWindowPos(window->GetHandle(), nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE);
        sdl = platform::SdlWindowOf(window->GetHandle());
    });
    ASSERT_TRUE(window);
    if (sdl == nullptr)
        GTEST_SKIP() << "no SDL video (run with SDL_VIDEODRIVER=offscreen)";

    // A resize asked for by the engine.
    host->Run([&] { window->SetClientSize(800, 450); });
    // The width is in the low word and the height in the high word: 800 by 450 is 0x01C20320.
    EXPECT_TRUE(seen.Has(WM_SIZE, MAKELPARAM(800, 450)));

    // A resize and a close that come from the SDL window, as the user's would.
    Uint32 id = 0;
    host->Run([&] {
        SDL_SetWindowSize(sdl, 1024, 576);
        id = SDL_GetWindowID(sdl);
    });
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    // Pushed events reach the right window only through this id.
    event.window.windowID = id;
    event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    // The close was queued after the resize, so once it has been seen the resize has been handled
    // too, and the next check needs no wait of its own.
    ASSERT_TRUE(seen.WaitFor(WM_CLOSE));
    EXPECT_TRUE(seen.Has(WM_SIZE, MAKELPARAM(1024, 576)));

    int width = 0;
    int height = 0;
    host->Run([&] { window->GetClientSize(&width, &height); });
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 576);
    // A window can be destroyed only by the thread that created it, so the test gives up its
    // reference there.
    host->Run([&] { window.reset(); });
}

}  // namespace
