#pragma once
// What the body select and the skin select add to the front-end screen frame (screen_frame.h)
// around their boxes, in the 1280 x 720 UI space (origin at the centre, y up): the stage the
// character preview stands on, the confirm and back prompts, the turn prompts and the select
// button; and the part of their tick that turns the preview and keeps the prompts and the cursor
// in step with the input in use. Each screen calls these in its own order, the drawing order.

#include <boost/shared_ptr.hpp>

#include "Ui/TextLayout/TextLayout.h"
#include "ui/character_preview/turntable.h"
#include "ui/controls/controls.h"
#include "ui/dialog/dialog.h"
#include "ui/store_frame/store_prompts.h"

namespace tal {

class game_controls;

void add_stage(dialog& box, float x);
// The back and confirm prompts on the bottom row, both placed from the confirm prompt's width.
void add_confirm_prompts(dialog& box, store_prompts& prompts);
void add_turn_prompts(dialog& box, store_prompts& prompts, float left_x, float right_x);
// The arrow bottom right, id 999998: a click confirms the focused box.
void add_select_button(dialog& box, const Ostrel::TextLayout& caption);

// One frame: the preview turns while a turn input is held (both cancel out); the prompts show
// the pad's buttons or the keys, and the game's cursor shows only with the keyboard and mouse.
void creation_tick(turntable& preview, const game_controls& controls, const store_prompts& prompts);

}  // namespace tal
