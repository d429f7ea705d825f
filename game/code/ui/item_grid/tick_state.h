#pragma once
// The item store's state, shared by its loop, its per-frame tick and the confirmation, and the
// four things its action button can say.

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

// The action button's id.
inline constexpr int action_button_id = 13;

struct tick_state {
    store_character* preview = nullptr;
    save_game_data* slot = nullptr;
    int boxes_per_page = 8;
    int page = 0;
    int category = 0;
    // The box tried on, 0 to 6 within the page, -1 for none; at entry the equipped item's
    // catalogue index, so that the first frame selects the focused box anew.
    int selected = -1;
    // Still to pay for the selected item: its price when not owned, else 0.
    int price = 0;
    // The slot's coins, lowered by each purchase.
    int coins = 0;
    boost::shared_ptr<button_control> action_button;
    Ostrel::Reference<Ostrel::Image> action_image;
    Ostrel::Reference<Ostrel::Image> empty_image;
    std::string equip_caption;
    std::string purchase_caption;
    std::string equipped_caption;
    std::string page_caption;
    action_place action_position = {510.0f, -305.0f};
    boost::shared_ptr<Ostrel::Ui::VisibleText> hint_text;
    // Never anything but empty on the store screen.
    std::string owned_hint;
    std::string buy_hint;
    std::string page_hint;
    screen_font font;
    boost::shared_ptr<Ostrel::Ui::VisibleText> coin_counter;
    int coin_gap = 50;
    boost::shared_ptr<image_control> coin_icon;
    // Hidden while confirming would do nothing.
    boost::shared_ptr<image_control> confirm_prompt;
    // The selected item's state bits when it was selected; -1 before the first selection.
    int selected_state = -1;
    // -1 or +1 while a page arrow has the focus, else 0.
    int page_direction = 0;
};

// The captions of the state, read from the texts; the rest of the state is the screen's.
void set_store_captions(tick_state& state, const localization& texts);

// What the action button says: an owned item or the "None" box; an item to buy; the item
// equipped (no image, no caption, no prompt); the page arrows and open questions.
void show_equip_action(tick_state& state);
void show_purchase_action(tick_state& state);
void show_equipped_action(tick_state& state);
void show_page_action(tick_state& state);

}  // namespace tal
