#pragma once
// The game's fixed bindings of actions to pad 0's buttons and keyboard keys, and the questions the
// game asks of them each frame. Every query reads the engine's input state of the current frame:
// pressed means down this frame, held down now, repeat pressed or auto-repeating (first after 15
// frames held, then every 2 frames).

#include <array>
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "Win/Input/KeyboardMouse.h"

namespace tal {

struct control_binding {
    std::uint32_t pad_mask;  // bits of the engine's pad word
    std::uint32_t key;       // Windows virtual-key code
};

enum binding_index {
    binding_up,
    binding_down,
    binding_left,
    binding_right,
    // The arrow keys; only the move vector reads these rows, the menus test the arrows directly.
    binding_up_second,
    binding_down_second,
    binding_left_second,
    binding_right_second,
    binding_jump,
    binding_drop,
    binding_drop_second,
    binding_weak_attack,
    binding_strong_attack,
    binding_interact,
    binding_pause,
    binding_count
};

class game_controls {
public:
    game_controls();

    const control_binding& binding(binding_index index) const { return m_bindings[index]; }

private:
    std::array<control_binding, binding_count> m_bindings;
};

bool weak_pressed(const game_controls* controls);
bool strong_pressed(const game_controls* controls);
bool strong_held(const game_controls* controls);
bool interact_pressed(const game_controls* controls);
bool jump_pressed(const game_controls* controls);
bool drop_pressed(const game_controls* controls);
// Start, escape or the Pause key.
bool pause_pressed(const game_controls* controls);
bool confirm_pressed(const game_controls* controls);
bool menu_up(const game_controls* controls);
bool menu_down(const game_controls* controls);
bool menu_left(const game_controls* controls);
bool menu_right(const game_controls* controls);
bool menu_back(const game_controls* controls);
bool menu_confirm(const game_controls* controls);
bool rotate_right_held(const game_controls* controls);
bool rotate_left_held(const game_controls* controls);
bool jump_held(const game_controls* controls);
bool interact_held(const game_controls* controls);
// Start or escape; not the Pause key.
bool skip_pressed(const game_controls* controls);

bool mouse_left_button(const game_controls* controls);
// Pixels from the window's centre, y up; (0, 0) without input state.
Ostrel::Input::Position mouse_position(const game_controls* controls);

// The avatar's movement (x right, y up): the left stick when it leaves the dead zone of radius
// 0.2, unchanged; otherwise the d-pad and keys, a diagonal normalised to length 1.
void move_vector(Ostrel::Input::Position& out, const game_controls* controls);

boost::shared_ptr<game_controls> make_game_controls();

}  // namespace tal
