// The loading screens in a game window: each fades in over a closed screen, the blocking form even
// when nothing is left to load.

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/Window/Window_impl.h"
#include "Ui/Transition/Transition.h"
#include "Win/Os/Exception.h"
#include "Win/Thread/ThreadContextRecord.h"
#include "services/volumes/loading_screen.h"
#include "user32/message.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Runs the steps on a thread of its own with a window paced at 60 frames a second, so that the
// window's graphics context goes with the thread.
void in_window(const std::function<void()>& steps)
{
    std::thread([&steps] {
#if defined(__SANITIZE_ADDRESS__)
        // Mesa keeps memory of the window's context to the end of the process.
        __lsan::ScopedDisabler mesa_keeps_its_memory;
#endif
        Ostrel::ThreadContextRecordRef record;
        Ostrel::Gx::MainWindowParams params;
        params.title = "Talvenor";
        params.width = 320;
        params.height = 180;
        auto window = Ostrel::Gx::CreateMainWindow(params);
        const HWND handle = static_cast<Ostrel::Gx::Window_impl&>(*window).Handle();
        Ostrel::Gx::SetTargetFrameRate(60.0f);
        steps();
        window.reset();
        SendMessageW(handle, WM_CLOSE, 0, 0);
        try {
            Ostrel::AdvanceFrame();
        } catch (const Ostrel::xCancelThread&) {
        }
    }).join();
}

// The transition opens at 2 a second: 30 frames of a 60th of a second, and two for rounding.
constexpr int frames_to_open = 32;

TEST(LoadingScreen, EachFormFadesInOverAClosedScreen)
{
    in_window([] {
        Ostrel::Transition::Set(0.0f, 0.0f);
        tal::wait_with_loading_animation(nullptr);  // nothing loads: no frame is drawn
        for (int frame = 0; frame < frames_to_open; ++frame)
            Ostrel::AdvanceFrame();
        EXPECT_TRUE(Ostrel::Transition::IsOpen()) << Ostrel::Transition::Openness();

        Ostrel::Transition::Set(0.0f, 0.0f);
        const Ostrel::Reference<Ostrel::Anim> none;
        tal::step_loading_animation(none);
        EXPECT_GT(Ostrel::Transition::Openness(), 0.0f);
        for (int step = 1; step < frames_to_open / 2; ++step)
            tal::step_loading_animation(none);
        EXPECT_TRUE(Ostrel::Transition::IsOpen()) << Ostrel::Transition::Openness();
    });
}

}  // namespace
