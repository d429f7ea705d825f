#pragma once
// The store's grid of eight item boxes (the "None" box, then seven items a page) and the filling
// of one page of it from the catalogue and the save slot.

#include <array>
#include <boost/shared_ptr.hpp>
#include <vector>

#include "Ui/Visible/VisibleText.h"
#include "ui/controls/controls.h"
#include "ui/item_grid/store_text.h"

namespace tal {

class save_game_data;
struct localization;
struct dialog;

inline constexpr int grid_boxes_per_page = 8;
// The ids of the boxes are 5 to 12, box 0 (the "None" box) first.
inline constexpr int grid_first_box_id = 5;

// Indexed by box, box 0 being the "None" box. The controls belong to the dialog.
struct buttons_display {
    std::vector<boost::shared_ptr<button_control>> boxes;
    std::vector<boost::shared_ptr<image_control>> locks;
    std::vector<boost::shared_ptr<image_control>> coin_icons;
    std::vector<boost::shared_ptr<image_control>> new_marks;
    std::vector<boost::shared_ptr<image_control>> equipped_marks;
    std::vector<boost::shared_ptr<image_control>> icons;
    // The box of an owned item, and of an item not owned or no item.
    Ostrel::Reference<Ostrel::Image> normal_box;
    Ostrel::Reference<Ostrel::Image> locked_box;
    // One per clothing category.
    std::vector<Ostrel::Reference<Ostrel::Image>> category_icons;
    std::vector<boost::shared_ptr<Ostrel::Ui::VisibleText>> names;
    std::vector<boost::shared_ptr<Ostrel::Ui::VisibleText>> prices;
    // Of the names and prices.
    screen_font font;
};

// The eight boxes with their elements as members of the dialog, box by box: its button, icon,
// coin icon, name, price, lock, new mark and equipped mark. The icons show the category's.
buttons_display make_item_grid(dialog& box, int category, const screen_font& font);

// Seven items a page.
int item_page_count(int item_count);

// One page: with eight boxes, page p shows items 7p to 7p + 6 in boxes 1 to 7; boxes past the
// category's last item are disabled and empty.
void refresh_item_grid(buttons_display& display, int boxes_per_page, int page, int category, const save_game_data* slot,
                       const localization& texts);

}  // namespace tal
