/*
 * Turns one frame of input into changes of focus, result and input mode. The order matters:
 * navigation and clicks choose a target, the focus follows it, back is tried before confirmation,
 * and the input mode is settled last. A click can therefore focus a member and confirm it in the
 * same frame.
 */
#include "Win/Input/Pad.h"
#include "services/controls/game_controls.h"
#include "services/sound/sound_engine.h"
#include "ui/dialog/brackets.h"
#include "ui/dialog/dialog.h"
#include "ui/dialog/members.h"
#include "ui/frame_hooks/frame_hooks.h"
#include "ui/input_mode/input_mode.h"

namespace tal {

namespace {

constexpr float pulse_strength = 0.3f;
// Frames with mouse movement that switch to the mouse, and mouse frames before the brackets go:
// each counter switches when it has reached 2, so on the third frame.
constexpr float counter_limit = 2.0f;

// Right, left, down, up: only the first that fires counts, so right and down together move right.
int navigation_direction(const game_controls* controls)
{
    if (menu_right(controls))
        return dialog_right;
    if (menu_left(controls))
        return dialog_left;
    if (menu_down(controls))
        return dialog_down;
    if (menu_up(controls))
        return dialog_up;
    return -1;
}

// A press anywhere sets pressed; hit also needs an enabled member with an id of at least 0 under
// the mouse.
struct click {
    bool pressed = false;
    bool hit = false;
    // The last hit member in member order; on a 999998 member, the focus.
    int candidate = -1;
};

click read_click(dialog& box, const game_controls* controls)
{
    click result;
    if (!mouse_left_button(controls))
        return result;
    result.pressed = true;
    // Set before the hit tests, so a click on empty space switches to the mouse as well.
    input_mode().mouse_mode = true;
    input_mode().pad_mode = false;
    const Ostrel::Matrix<1, 2, float> mouse = mouse_position(controls);
    for (Ostrel::Ui::Control* member : dialog_members(box)) {
        if (member->Id() < 0 || !member->IsEnabled() || !member->HitTest(mouse))
            continue;
        // With the focus on 7, a click on the confirm button gives candidate 7: the focus does not
        // move, and dialog_update goes on to confirm 7.
        result.candidate = member->Id() == dialog_confirm_focus_id ? box.focus : member->Id();
        result.hit = true;
        box.navigation_target = result.candidate;
    }
    return result;
}

// The move sound plays even when no member carries the new id; the brackets then stay where they
// were.
void change_focus(dialog& box, int candidate, bool pressed, sound_engine& sound)
{
    box.focus = candidate;
    play_menu_move(&sound);
    // Only a click in mouse use hides the brackets. Navigation shows them even while the mouse
    // mode is still set from earlier.
    const bool keep_brackets_shown = !input_mode().mouse_mode || input_mode().pad_mode || !pressed;
    for (Ostrel::Ui::Control* member : dialog_members(box)) {
        // Unlike dialog_set_focus, this does not ask whether the member is enabled, because
        // navigation may land on a disabled one.
        if (member->Id() != box.focus)
            continue;
        make_brackets_if_missing(box);
        if (keep_brackets_shown) {
            place_brackets(box, *member);
            return;
        }
        park_brackets(box);
    }
}

// Sets the result itself, which makes dialog_update pass over confirmation in the same frame.
bool choose_back(dialog& box, const game_controls* controls, sound_engine& sound)
{
    Ostrel::Ui::Control* back = box.FindMember(dialog_back_id);
    if (back == nullptr || !back->IsEnabled() || !menu_back(controls))
        return false;
    box.focus = dialog_back_id;
    back->Pulse(pulse_strength);
    box.result = dialog_back_id;
    play_menu_select(&sound);
    return true;
}

// When no enabled member has the focused id, the result stays -1, so the dialog runs on after the
// refusal sound.
void confirm_focus(dialog& box, sound_engine& sound)
{
    bool confirmed = false;
    for (Ostrel::Ui::Control* member : dialog_members(box)) {
        if (member->Id() != box.focus || !member->IsEnabled())
            continue;
        box.result = box.focus;
        play_menu_select(&sound);
        box.FindMember(box.focus)->Pulse(pulse_strength);
        confirmed = true;
    }
    if (!confirmed)
        play_menu_refuse(&sound);
}

// Every third frame with movement switches to the mouse; the counter is not reset otherwise.
bool read_mouse_movement(dialog& box, const game_controls* controls)
{
    const Ostrel::Matrix<1, 2, float> mouse = mouse_position(controls);
    bool switched = false;
    if (mouse.x != box.last_mouse.x || mouse.y != box.last_mouse.y) {
        if (box.mouse_move_counter >= counter_limit) {
            input_mode().mouse_mode = true;
            input_mode().pad_mode = false;
            box.mouse_move_counter = 0.0f;
            switched = true;
        } else {
            box.mouse_move_counter += 1.0f;
        }
    }
    // Stored on every call, so movement is measured from one update to the next and not from where
    // the counting began.
    box.last_mouse = mouse;
    return switched;
}

// In mouse use the brackets leave the screen within three frames.
void hide_brackets_in_mouse_use(dialog& box)
{
    if (!input_mode().mouse_mode || input_mode().pad_mode)
        return;
    if (box.bracket_hide_counter >= counter_limit) {
        park_brackets(box);
        box.bracket_hide_counter = 0.0f;
    } else {
        box.bracket_hide_counter += 1.0f;
    }
}

}  // namespace

void dialog_update(dialog& box, const game_controls& game_controls, sound_engine& sound)
{
    if (!box.HasArrived() || box.result >= 0)
        return;
    const auto* controls = &game_controls;
    bool any_input = false;

    if (const int direction = navigation_direction(controls); direction >= 0) {
        any_input = true;
        // Without a focus, navigation starts at id 0. A missing link gives -1, which the candidate
        // test below rejects, so the focus stays. Later steps then start from -1, so an id at an
        // edge needs a link to itself for navigation to continue.
        box.navigation_target = box.focus == -1 ? 0 : dialog_neighbour(box, direction, box.navigation_target);
    }

    const click clicked = read_click(box, controls);
    // A click wins over navigation in the same frame. Without either, this is the old target,
    // which still differs from the focus after dialog_reset and so gets focused again.
    const int candidate = clicked.candidate >= 0 ? clicked.candidate : box.navigation_target;
    if (candidate >= 0 && candidate != box.focus)
        change_focus(box, candidate, clicked.pressed, sound);

    if (choose_back(box, controls, sound))
        any_input = true;

    // The focus was updated above, so a click confirms the member it has just hit.
    if (box.result < 0 && box.focus >= 0 && (menu_confirm(controls) || clicked.hit)) {
        any_input = true;
        confirm_focus(box, sound);
    }

    const bool pad_mode_before = input_mode().pad_mode;
    const bool mouse_moved = read_mouse_movement(box, controls);
    if (any_input) {
        // Here any_input means navigation, back or confirmation. A press that hits nothing leaves
        // it false and keeps the mode that read_click set. After a key alone, with no mouse use
        // and no pad held, both modes become false.
        input_mode().mouse_mode = mouse_moved || clicked.pressed;
        input_mode().pad_mode = Ostrel::Input::AnyPadHeld() != 0;
    }
    hide_brackets_in_mouse_use(box);
    // The hook is called only on a change, not every frame; pad use hides the cursor.
    if (input_mode().pad_mode != pad_mode_before)
        ui_show_game_cursor(!input_mode().pad_mode);
}

}  // namespace tal
