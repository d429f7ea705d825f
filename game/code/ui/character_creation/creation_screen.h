#pragma once
// What the body select and the skin select build around their boxes, in the 1280 x 720 UI space
// (origin at the centre, y up): the frame, the stage the character preview stands on, the back
// and confirm prompts, the turn prompts, the select and back buttons and the title; and the part
// of their tick that turns the preview and keeps the prompts and the cursor in step with the input
// in use. Each screen calls these in its own order, which is the drawing order.

#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "Ui/Font/Font.h"
#include "Ui/Scene/Scene.h"
#include "Ui/TextLayout/TextLayout.h"
#include "ui/character_preview/turntable.h"
#include "ui/controls/controls.h"
#include "ui/dialog/dialog.h"

namespace tal {

class game_controls;
struct localization;

struct creation_font {
    Ostrel::Reference<Ostrel::Font> font;
    // Drawn for characters the font lacks: its '*'.
    std::uint32_t missing = 0;
};

struct creation_fonts {
    creation_font xxs;
    creation_font small;
};

creation_fonts open_creation_fonts();

// The localised text laid out in the font, lines centred, no box flags.
Ostrel::TextLayout creation_caption(const localization& texts, const char* key, const creation_font& font, int width);

// The four prompt images the tick replaces every frame: back, confirm, turn left, turn right.
struct creation_prompts {
    image_control* back = nullptr;
    image_control* confirm = nullptr;
    image_control* turn_left = nullptr;
    image_control* turn_right = nullptr;
};

// The frame, then the stage at x.
void add_frame_and_stage(dialog& box, float stage_x);
// The back and confirm prompts on the bottom row, placed from the confirm prompt's width.
void add_confirm_prompts(dialog& box, creation_prompts& prompts);
void add_turn_prompts(dialog& box, creation_prompts& prompts, float left_x, float right_x);
// The arrow bottom right, id 999998: a click confirms the focused box.
void add_select_button(dialog& box, const Ostrel::TextLayout& caption);
// The arrow bottom left, id 999999.
void add_back_button(dialog& box, const Ostrel::TextLayout& caption);
void add_title(dialog& box, const localization& texts, const char* key, const creation_font& font);

// One frame: the preview turns while a turn input is held (both cancel out); the prompts show
// the pad's buttons or the keys, and the game's cursor shows only with the keyboard and mouse.
void creation_tick(turntable& preview, const game_controls& controls, const creation_prompts& prompts);

}  // namespace tal
