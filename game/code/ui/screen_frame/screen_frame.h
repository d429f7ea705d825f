#pragma once
// The dressing the front-end screens share, from the title to the level select: the planet
// behind them, the frame, the title label, the back button, the key prompts that follow the input
// device and the select hint, placed in the 1280 x 720 UI space (origin at the centre, y up).
// Each screen creates the pieces it uses in its own order, which is the drawing order, and adds
// its own controls. The pieces are members of the screen's dialog and live in its scene; the
// pointers returned here do not keep them alive.

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>

#include "Ui/Font/Font.h"
#include "Ui/Scene/Scene.h"
#include "Ui/TextLayout/TextLayout.h"
#include "Ui/Visible/VisibleText.h"
#include "ui/bkg_ui_model/bkg_ui_model.h"
#include "ui/controls/controls.h"
#include "ui/dialog/dialog.h"

namespace tal {

struct localization;

// A font with the glyph drawn for characters it lacks: its '*', or 0 when it has none.
struct screen_font {
    Ostrel::Reference<Ostrel::Font> font;
    std::uint32_t missing = 0;
};

// "Small" for titles and large captions, "XS" for names and prompts, "XXS" for small captions,
// hints and numbers.
struct screen_fonts {
    screen_font small;
    screen_font xs;
    screen_font xxs;
};

screen_font open_screen_font(const char* name);
screen_fonts open_screen_fonts();

// The whole text in the font, lines at most the width; line alignment 0 left, 2 centre; box flags
// as the layout takes them (1 anchors the box's left edge).
Ostrel::TextLayout lay_out(const char* text, const screen_font& font, int width, int alignment,
                           std::uint32_t box_flags = 0);
Ostrel::TextLayout lay_out_centred(const char* text, const screen_font& font, int width);
// A text node at the point under the dialog's node, kept as long as the dialog.
boost::shared_ptr<Ostrel::Ui::VisibleText> add_free_text(dialog& box, const Ostrel::TextLayout& layout, float x,
                                                         float y);

// The planet behind every front-end screen, attached to layer 0's root; made before the dialog.
boost::shared_ptr<BkgUiModel> make_menu_background(Ostrel::Ui::Scene& scene);
// The screen's dialog, on layer 0's root.
boost::shared_ptr<dialog> make_screen_dialog(Ostrel::Ui::Scene& scene);

void add_frame_image(dialog& box);
// The localised key in the Small font at the top of the screen.
void add_title_label(dialog& box, const localization& texts, const screen_font& small, const char* key,
                     int width = 750);
// The back arrow, bottom left, id 999999: chosen by the back input as well as by a click. A click
// leaves the focus on it, where the arrows keep it.
boost::shared_ptr<button_control> add_back_button(dialog& box, const localization& texts, const screen_font& xxs,
                                                  const char* caption_key = "back_lbl");
// "select" in the bottom right corner.
void add_select_hint(dialog& box, const localization& texts, const screen_font& xxs);

// The prompt pictures for the input in use now.
Ostrel::Reference<Ostrel::Image> back_prompt_image();
Ostrel::Reference<Ostrel::Image> confirm_prompt_image();
// Prompts on the bottom row, placed once from a picture width in pixels: the back prompt's left
// edge at x = -425 and the confirm prompt's right edge at x = 425 for a picture of that width.
boost::shared_ptr<image_control> add_back_prompt(dialog& box, unsigned width);
boost::shared_ptr<image_control> add_confirm_prompt(dialog& box, unsigned width);

// The ticks the front-end screens run their dialogs with, once per frame before the input step:
// the prompt pictures follow the input device in use; refresh_prompts also shows the game's
// cursor only while the keyboard and mouse are in use.
void refresh_prompts(const boost::shared_ptr<image_control>& back, const boost::shared_ptr<image_control>& confirm);
void refresh_back_prompt(const boost::shared_ptr<image_control>& back);
// The game's cursor while the keyboard and mouse are in use, none while the pad is.
void show_cursor_for_input();
// Bound to the screen's pointers by reference, so that it sees what they hold when it runs.
dialog_tick prompts_tick(const boost::shared_ptr<image_control>& back, const boost::shared_ptr<image_control>& confirm);
dialog_tick back_prompt_tick(const boost::shared_ptr<image_control>& back);

// 4200 as "4,200": a comma before every group of three digits from the right.
std::string grouped_digits(int value);
// A time kept in frames of the game's 60 a second as hours and minutes, each at least two digits:
// 252000 frames (4200 seconds) as "01:10".
std::string hours_minutes(int frames);

}  // namespace tal
