#pragma once
// The chips store's state, shared by its loop, its per-frame tick and the confirmation, and what
// its action button says.

#include <boost/shared_ptr.hpp>
#include <string>

#include "Gfx/Image/Image.h"
#include "Ui/Visible/VisibleText.h"
#include "ui/controls/controls.h"
#include "ui/item_grid/action_button.h"
#include "ui/item_grid/store_character.h"
#include "ui/item_grid/store_text.h"

namespace tal {

class save_game_data;
struct localization;

struct chips_state {
    turning_character* preview = nullptr;
    save_game_data* slot = nullptr;
    // The chip of the selected row, -1 for the "None" row.
    int selected = -1;
    // What confirming the selected row costs: 0 when owned or none.
    int price = 0;
    // The slot's coins, read at entry and lowered by each purchase.
    int coins = 0;
    boost::shared_ptr<button_control> action_button;
    Ostrel::Reference<Ostrel::Image> action_image;
    Ostrel::Reference<Ostrel::Image> blank_image;
    std::string equip_caption;
    std::string purchase_caption;
    std::string select_caption;
    action_place action_position = {510.0f, -305.0f};
    // Never shows anything: every hint is empty.
    boost::shared_ptr<Ostrel::Ui::VisibleText> hint_text;
    screen_font font;
    boost::shared_ptr<Ostrel::Ui::VisibleText> coin_counter;
    int coin_gap = 50;
    boost::shared_ptr<image_control> coin_icon;
    boost::shared_ptr<image_control> confirm_prompt;
};

void set_chips_captions(chips_state& state, const localization& texts);

// The action button with the image and caption, and the confirm prompt shown.
void show_chips_action(chips_state& state, const std::string& caption);
// No image, no caption and no prompt: confirming would change nothing.
void show_blank_action(chips_state& state);

}  // namespace tal
