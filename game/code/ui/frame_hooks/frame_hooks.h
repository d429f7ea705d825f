#pragma once
// What the menus ask of the window and the frame step, gathered in one place so that a test can
// run a screen without a window: it replaces these functions and runs the screen's real loop.
// Each starts as the engine's own.

#include <boost/function.hpp>
#include <string>

#include "Ui/Scene/Scene.h"
#include "Win/Math/Matrix.h"

namespace tal {

struct frame_hooks {
    // The engine's frame step; it throws Ostrel::xCancelThread once the main window is closed.
    boost::function<void()> advance_frame;
    // The client size of the current window in pixels, width then height.
    boost::function<Ostrel::Matrix<1, 2, float>()> window_size;
    // Layer 0 of the scene, cleared behind it.
    boost::function<void(Ostrel::Ui::Scene&)> draw_scene;
    // True installs the game's cursor as the main window's mouse callback, false an empty one.
    boost::function<void(bool)> show_game_cursor;
    // The error box and the end of the process with exit code 1; must not return.
    boost::function<void(const std::string&)> fatal_error;
    // The C runtime's exit.
    boost::function<void(int)> exit_process;
    // The screen transition: true opens it, false closes it.
    boost::function<void(bool)> set_transition;
    // Closed, and shown closed for a whole frame.
    boost::function<bool()> transition_closed;
    // The main window's mode; full screen keeps the current mode's size.
    boost::function<bool()> full_screen;
    boost::function<void(bool)> set_full_screen;
};

// The process's hooks, for the game thread.
frame_hooks& ui_frame_hooks();
// Back to the engine's own functions.
void reset_ui_frame_hooks();

// The hooks' functions, as the menus call them.
void ui_advance_frame();
Ostrel::Matrix<1, 2, float> ui_window_size();
void ui_draw_scene(Ostrel::Ui::Scene& scene);
void ui_show_game_cursor(bool shown);
[[noreturn]] void ui_fatal_error(const std::string& text);
[[noreturn]] void ui_exit_process(int code);
void ui_open_transition();
void ui_close_transition();
bool ui_transition_closed();
bool ui_full_screen();
void ui_set_full_screen(bool full);

}  // namespace tal
