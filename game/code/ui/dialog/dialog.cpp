/*
 * Stores a dialog's links, focus and result, and lights the member that navigation points at on
 * each step of its process. Focus and target are separate fields: when they differ, the next
 * update moves the focus to the target.
 */
#include "ui/dialog/dialog.h"

#include "ui/dialog/brackets.h"
#include "ui/dialog/members.h"
#include "ui/input_mode/input_mode.h"

namespace tal {

namespace {

// Highlights the member of the navigation target; once the dialog's own highlight move has
// completed (its way out), the dialog goes.
void frame_step(void* user)
{
    auto& box = *static_cast<dialog*>(user);
    for (Ostrel::Ui::Control* member : dialog_members(box))
        member->SetHighlighted(member->Id() >= 0 && member->Id() == box.navigation_target);
    // Later steps may come before the deletion happens; the second test keeps them from asking for
    // it again.
    if (box.IsHighlightDone() && !box.IsQueuedForDeletion())
        box.DeleteLater();
}

}  // namespace

dialog::dialog(Ostrel::Ui::Scene& scene, Ostrel::Ui::Visible* parent)
    : Ostrel::Ui::Control(scene, parent),
      frame_process(scene.Processes(), {this, &frame_step})
{
    initialise_input_mode();
}

// The four maps are independent, so a link from one id to another does not make the link back.
void dialog_link(dialog& box, int id, int up, int down, int left, int right)
{
    box.neighbours[dialog_up][id] = up;
    box.neighbours[dialog_down][id] = down;
    box.neighbours[dialog_left][id] = left;
    box.neighbours[dialog_right][id] = right;
}

int dialog_neighbour(const dialog& box, int direction, int id)
{
    // at() throws for a direction outside 0 to 3.
    const std::map<int, int>& map = box.neighbours.at(std::size_t(direction));
    const auto found = map.find(id);
    return found == map.end() ? -1 : found->second;
}

void dialog_set_focus(dialog& box, int id)
{
    // Both change even when no member matches. As they are equal, the next update sees no move to
    // make.
    box.focus = box.navigation_target = id;
    for (Ostrel::Ui::Control* member : dialog_members(box)) {
        if (member->Id() != id || !member->IsEnabled())
            continue;
        make_brackets_if_missing(box);
        if (input_mode().mouse_mode && !input_mode().pad_mode)
            park_brackets(box);
        else
            place_brackets(box, *member);
        return;
    }
}

int dialog_result(const dialog& box)
{
    return box.result;
}

void dialog_reset(dialog& box)
{
    box.result = -1;
    box.focus = -1;
}

void dialog_keep(dialog& box, boost::shared_ptr<Ostrel::Ui::VisibleText> text)
{
    box.keep_alive.push_back(std::move(text));
}

boost::shared_ptr<Ostrel::Ui::VisibleText> add_visible_text(dialog& box, Ostrel::Ui::VisibleText* text)
{
    // Takes ownership of the raw pointer, so a text must be passed here only once; a second owner
    // would delete it again.
    boost::shared_ptr<Ostrel::Ui::VisibleText> kept(text);
    dialog_keep(box, kept);
    return kept;
}

}  // namespace tal
