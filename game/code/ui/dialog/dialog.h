#pragma once
// The focus-navigation container every menu screen, option page and message box is built on.
// Its members are the screen's buttons and images; it keeps the focused id, moves the focus
// through four neighbour maps with the pad, the arrow keys and the movement keys, lets the mouse
// click members, frames the focused member with four corner images (the brackets), plays the menu
// sounds, and finishes when a member is confirmed or the back member is chosen.
//
// Only members with an id >= 0 that are enabled take clicks and confirmation; navigation follows
// the maps whatever the member it lands on, so the focus may rest on a disabled member or on an
// id that no member carries (which shows no brackets). A member that can take the focus is a
// button: the brackets are sized from its normal image. A dialog holds at most 70 members, the
// four brackets included.

#include <array>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <deque>
#include <map>

#include "Gfx/Process/Process.h"
#include "Ui/Control/Control.h"
#include "Ui/Visible/VisibleText.h"
#include "ui/controls/controls.h"

namespace tal {

class game_controls;
struct sound_engine;

// Chosen by the back input whether or not it has the focus.
inline constexpr int dialog_back_id = 999999;
// A member whose click confirms whatever member has the focus (a go or select button).
inline constexpr int dialog_confirm_focus_id = 999998;
// The first button of a message box.
inline constexpr int message_box_first_id = 999997;
inline constexpr int dialog_max_members = 70;

enum dialog_direction { dialog_up, dialog_down, dialog_left, dialog_right };

struct dialog : Ostrel::Ui::Control {
    dialog(Ostrel::Ui::Scene& scene, Ostrel::Ui::Visible* parent);

    // The frame step, at every scene update.
    Ostrel::Process frame_process;
    int focus = -1;
    // What navigation and clicks move toward; the focus follows it.
    int navigation_target = 0;
    // -1 while the dialog runs.
    int result = -1;
    // Indexed by dialog_direction.
    std::array<std::map<int, int>, 4> neighbours;
    // Top-left, top-right, bottom-left, bottom-right; made at the first focus change.
    std::array<boost::shared_ptr<image_control>, 4> brackets;
    Ostrel::Matrix<1, 2, float> last_mouse = {0.0f, 0.0f};
    float mouse_move_counter = 0.0f;
    float bracket_hide_counter = 0.0f;
    // Text nodes that live as long as the dialog.
    std::deque<boost::shared_ptr<Ostrel::Ui::VisibleText>> keep_alive;
};

// Called each frame of a run with the dialog and the focus the previous frame's input left.
using dialog_tick = boost::function<void(dialog&, int)>;

// Under the parent node (layer 0's root for null). Releasing the last copy of the pointer queues
// the dialog for deletion, with its members, at the scene's next update.
boost::shared_ptr<dialog> make_dialog(Ostrel::Ui::Scene& scene, Ostrel::Ui::Visible* parent);

// The neighbours of the id, replacing earlier ones.
void dialog_link(dialog& box, int id, int up, int down, int left, int right);
// -1 when the map has no entry for the id.
int dialog_neighbour(const dialog& box, int direction, int id);
// Focus and target become the id, silently; an enabled member of that id gets the brackets.
void dialog_set_focus(dialog& box, int id);
// One frame of input; ignored until the dialog has arrived and once it has a result.
void dialog_update(dialog& box, const game_controls& controls, sound_engine& sound);
// Frames until the dialog has a result, which it returns; the tick may be empty.
int dialog_run(dialog& box, const game_controls& controls, sound_engine& sound, const dialog_tick& tick);
int dialog_run(dialog& box, const game_controls& controls, sound_engine& sound);
int dialog_result(const dialog& box);
// Runs again: no result and no focus; the next update focuses the target with the move sound.
void dialog_reset(dialog& box);
void dialog_keep(dialog& box, boost::shared_ptr<Ostrel::Ui::VisibleText> text);

// Takes a text node attached under the dialog's node (or a member's) and keeps it until the
// dialog goes.
boost::shared_ptr<Ostrel::Ui::VisibleText> add_visible_text(dialog& box, Ostrel::Ui::VisibleText* text);

}  // namespace tal
