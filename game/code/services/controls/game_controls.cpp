/*
 * Answers the game's input questions from the pad, the keyboard and the mouse. A typical query
 * looks up a row of the fixed binding table and tests its pad bits or its key through one of the
 * pressed, held or repeat helpers; some add fixed keys or buttons of their own. Movement takes the
 * left stick first and falls back on buttons and keys. The queries keep no state of their own
 * between calls.
 */
#include "services/controls/game_controls.h"

#include <boost/make_shared.hpp>
#include <cmath>

#include "Win/Input/Pad.h"
#include "user32/keys.h"

namespace tal {

namespace {

using namespace Ostrel::Input;

constexpr unsigned pad = 0;
constexpr std::uint32_t repeat_delay = 15;
constexpr std::uint32_t repeat_interval = 2;

bool pad_pressed(std::uint32_t mask)
{
    return (PadPressed(pad) & mask) != 0;
}

bool pad_held(std::uint32_t mask)
{
    return (PadHeld(pad) & mask) != 0;
}

bool pad_repeat(std::uint32_t mask)
{
    return (PadRepeat(pad, repeat_delay, repeat_interval) & mask) != 0;
}

bool key_repeat(unsigned key)
{
    return KeyRepeat(key, repeat_delay, repeat_interval);
}

// The index is not checked, so binding_count itself must not be passed.
const control_binding& row(const game_controls* controls, binding_index index)
{
    return controls->binding(index);
}

bool binding_pressed(const game_controls* controls, binding_index index)
{
    return pad_pressed(row(controls, index).pad_mask) || KeyPressed(row(controls, index).key);
}

bool binding_held(const game_controls* controls, binding_index index)
{
    return pad_held(row(controls, index).pad_mask) || KeyHeld(row(controls, index).key);
}

// A menu direction: the binding's pad bits or the stick's direction bit, the arrow key, or the
// binding's key.
bool menu_repeat(const game_controls* controls, binding_index index, std::uint32_t stick_bit, unsigned arrow)
{
    // The stick bit joins the pad mask so that stick and d-pad go through one repeat query; a bit
    // of 0 adds nothing, which is how back and confirm leave the stick out.
    return pad_repeat(row(controls, index).pad_mask | stick_bit) || key_repeat(arrow) ||
           key_repeat(row(controls, index).key);
}

bool key_of_held(const game_controls* controls, binding_index letter, binding_index arrow)
{
    return KeyHeld(row(controls, letter).key) || KeyHeld(row(controls, arrow).key);
}

}  // namespace

// The rows stand in binding_index order, and nothing checks this: moving a row without its
// enumerator gives an action another's buttons.
game_controls::game_controls()
    : m_bindings{{
          {XINPUT_GAMEPAD_DPAD_UP, 'W'},
          {XINPUT_GAMEPAD_DPAD_DOWN, 'S'},
          {XINPUT_GAMEPAD_DPAD_LEFT, 'A'},
          {XINPUT_GAMEPAD_DPAD_RIGHT, 'D'},
          {XINPUT_GAMEPAD_DPAD_UP, VK_UP},
          {XINPUT_GAMEPAD_DPAD_DOWN, VK_DOWN},
          {XINPUT_GAMEPAD_DPAD_LEFT, VK_LEFT},
          {XINPUT_GAMEPAD_DPAD_RIGHT, VK_RIGHT},
          {XINPUT_GAMEPAD_A, VK_SPACE},
          {kLeftTrigger, 'U'},
          {kRightTrigger, 'U'},
          {XINPUT_GAMEPAD_X, 'P'},
          {XINPUT_GAMEPAD_Y, 'O'},
          {XINPUT_GAMEPAD_B, 'I'},
          {XINPUT_GAMEPAD_START, VK_ESCAPE},
      }}
{
}

bool weak_pressed(const game_controls* controls)
{
    return binding_pressed(controls, binding_weak_attack);
}

bool strong_pressed(const game_controls* controls)
{
    return binding_pressed(controls, binding_strong_attack);
}

bool strong_held(const game_controls* controls)
{
    return binding_held(controls, binding_strong_attack);
}

bool interact_pressed(const game_controls* controls)
{
    return binding_pressed(controls, binding_interact);
}

bool jump_pressed(const game_controls* controls)
{
    return binding_pressed(controls, binding_jump);
}

bool drop_pressed(const game_controls* controls)
{
    // Both rows hold the key U; the second is there for the right trigger.
    return binding_pressed(controls, binding_drop) || binding_pressed(controls, binding_drop_second);
}

bool pause_pressed(const game_controls* controls)
{
    return skip_pressed(controls) || KeyPressed(VK_PAUSE);
}

bool confirm_pressed(const game_controls* controls)
{
    // A, space or return, once per press; menu_confirm takes the same inputs but repeats while
    // they are held.
    return binding_pressed(controls, binding_jump) || KeyPressed(VK_RETURN);
}

bool menu_up(const game_controls* controls)
{
    return menu_repeat(controls, binding_up, kLeftStickUp, VK_UP);
}

bool menu_down(const game_controls* controls)
{
    return menu_repeat(controls, binding_down, kLeftStickDown, VK_DOWN);
}

bool menu_left(const game_controls* controls)
{
    return menu_repeat(controls, binding_left, kLeftStickLeft, VK_LEFT);
}

bool menu_right(const game_controls* controls)
{
    return menu_repeat(controls, binding_right, kLeftStickRight, VK_RIGHT);
}

bool menu_back(const game_controls* controls)
{
    return menu_repeat(controls, binding_interact, 0, VK_ESCAPE);
}

bool menu_confirm(const game_controls* controls)
{
    return menu_repeat(controls, binding_jump, 0, VK_RETURN);
}

bool rotate_right_held(const game_controls*)
{
    return pad_held(kRightTrigger) || KeyHeld('R');
}

bool rotate_left_held(const game_controls*)
{
    return pad_held(kLeftTrigger) || KeyHeld('L');
}

bool jump_held(const game_controls* controls)
{
    return binding_held(controls, binding_jump);
}

bool interact_held(const game_controls* controls)
{
    return binding_held(controls, binding_interact);
}

bool skip_pressed(const game_controls* controls)
{
    // Escape is tested apart from the pause row, which holds it too, so it still skips if that row
    // is given another key.
    return binding_pressed(controls, binding_pause) || KeyPressed(VK_ESCAPE);
}

bool mouse_left_button(const game_controls*)
{
    return (MousePressed() & 1) != 0;
}

Position mouse_position(const game_controls*)
{
    return MousePosition();
}

void move_vector(Position& out, const game_controls* controls)
{
    const float* analog = PadAnalog(pad);
    const float x = analog[0];
    const float y = analog[1];
    // The single-precision value just above 0.04, so that a deflection of exactly 0.2 counts.
    if (x * x + y * y >= 0.040000003f) {
        // The stick keeps its own length: (0.3, 0.4) gives 0.25 and goes out at length 0.5, while
        // (0.1, 0.1) gives 0.02 and falls through to the buttons.
        out = {x, y};
        return;
    }
    Position move = {0.0f, 0.0f};
    if (const std::uint32_t held = PadHeld(pad); held != 0) {
        // Later tests overwrite earlier ones: right beats left and down beats up when both are
        // held.
        if (held & row(controls, binding_left).pad_mask)
            move.x = -1.0f;
        if (held & row(controls, binding_right).pad_mask)
            move.x = 1.0f;
        if (held & row(controls, binding_up).pad_mask)
            move.y = 1.0f;
        if (held & row(controls, binding_down).pad_mask)
            move.y = -1.0f;
    }
    // Keys come after the pad and overwrite it axis by axis, so key left with d-pad right moves
    // left.
    if (key_of_held(controls, binding_left, binding_left_second))
        move.x = -1.0f;
    if (key_of_held(controls, binding_right, binding_right_second))
        move.x = 1.0f;
    if (key_of_held(controls, binding_up, binding_up_second))
        move.y = 1.0f;
    if (key_of_held(controls, binding_down, binding_down_second))
        move.y = -1.0f;
    // The test keeps a zero move from being divided by zero. Up and right together, (1, 1), have
    // length 1.414 and become about (0.707, 0.707); a single direction already has length 1.
    if (!Position::IsZero(move)) {
        const float length = std::sqrt(move.x * move.x + move.y * move.y);
        move.x /= length;
        move.y /= length;
    }
    out = move;
}

boost::shared_ptr<game_controls> make_game_controls()
{
    return boost::make_shared<game_controls>();
}

}  // namespace tal
