/*
 * Sends the screens' frame, window, cursor, transition and exit calls through one table of
 * replaceable functions. Each ui_ function calls its entry in the table, which starts out with the
 * engine's functions; ui_frame_hooks gives access for replacing entries, and reset_ui_frame_hooks
 * restores the whole set.
 */
#include "ui/frame_hooks/frame_hooks.h"

#include <cstdlib>

#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "Gx/Window/Window.h"
#include "Ui/Transition/Transition.h"
#include "Win/Os/FatalError.h"
#include "services/cursor/mouse_cursor.h"

namespace tal {

namespace {

// Each hook is made in place: assigning a lambda to a boost::function swaps it through a copy
// whose unused buffer bytes GCC then reports as read uninitialised.
frame_hooks engine_hooks()
{
    // The entries must stay in the order in which frame_hooks declares its fields, as C++ requires
    // of designated initialisers.
    return frame_hooks{
        .advance_frame = &Ostrel::AdvanceFrame,
        .window_size =
            [] {
                return Ostrel::Matrix<1, 2, float>{Ostrel::Gx::GetWindowWidthF(), Ostrel::Gx::GetWindowHeightF()};
            },
        .draw_scene = [](Ostrel::Ui::Scene& scene) { scene.Draw(); },
        .show_game_cursor =
            [](bool shown) {
                // Hiding the cursor means setting an empty callback. Without a main window the
                // call does nothing.
                if (const std::shared_ptr<Ostrel::Gx::Window> window = Ostrel::Gx::GetMainWindow())
                    window->SetMouseCallback(shown ? Ostrel::Gx::Window::MouseCallback(draw_mouse_cursor)
                                                   : Ostrel::Gx::Window::MouseCallback());
            },
        .fatal_error = [](const std::string& text) { Ostrel::FatalErrorFormat("%s", text.c_str()); },
        .exit_process = [](int code) { std::exit(code); },
        .set_transition = [](bool open) { open ? Ostrel::Transition::Open() : Ostrel::Transition::Close(); },
        .transition_closed = &Ostrel::Transition::IsClosed,
        .full_screen =
            [] {
                const std::shared_ptr<Ostrel::Gx::Window> window = Ostrel::Gx::GetMainWindow();
                // No main window counts as not full screen.
                return window && window->IsFullscreen();
            },
        .set_full_screen =
            [](bool full) {
                if (const std::shared_ptr<Ostrel::Gx::Window> window = Ostrel::Gx::GetMainWindow())
                    window->SetFullscreen(full ? 1 : 0, 0, 0);
            },
    };
}

}  // namespace

frame_hooks& ui_frame_hooks()
{
    // Made on the first call, so the table is ready however early that comes. Callers share this
    // one object, and a replaced entry stays in force until it is changed or reset.
    static frame_hooks hooks = engine_hooks();
    return hooks;
}

void reset_ui_frame_hooks()
{
    // Replaces every entry, including ones that were never changed.
    ui_frame_hooks() = engine_hooks();
}

void ui_advance_frame()
{
    // An entry must not be left empty: calling an empty boost::function throws.
    ui_frame_hooks().advance_frame();
}

Ostrel::Matrix<1, 2, float> ui_window_size()
{
    return ui_frame_hooks().window_size();
}

void ui_draw_scene(Ostrel::Ui::Scene& scene)
{
    ui_frame_hooks().draw_scene(scene);
}

void ui_show_game_cursor(bool shown)
{
    ui_frame_hooks().show_game_cursor(shown);
}

// The engine's hook passes the text as an argument to "%s", so percent signs in it are not read as
// formatting.
void ui_fatal_error(const std::string& text)
{
    ui_frame_hooks().fatal_error(text);
    // A replaced handler that returns still ends the screen that failed.
    std::abort();
}

void ui_exit_process(int code)
{
    ui_frame_hooks().exit_process(code);
    // Reached only when a replaced hook returns; control must not go back to a caller that asked
    // for the process to end.
    std::abort();
}

void ui_open_transition()
{
    // One hook serves both directions: true opens the transition, false closes it.
    ui_frame_hooks().set_transition(true);
}

void ui_close_transition()
{
    ui_frame_hooks().set_transition(false);
}

bool ui_transition_closed()
{
    return ui_frame_hooks().transition_closed();
}

bool ui_full_screen()
{
    return ui_frame_hooks().full_screen();
}

void ui_set_full_screen(bool full)
{
    ui_frame_hooks().set_full_screen(full);
}

}  // namespace tal
