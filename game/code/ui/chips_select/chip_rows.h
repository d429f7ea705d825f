#pragma once
// The chips store's six rows (the "None" row, then one per chip in two columns of three) and
// their filling from the save slot.

#include <boost/shared_ptr.hpp>
#include <vector>

#include "Ui/Visible/VisibleText.h"
#include "ui/controls/controls.h"
#include "ui/item_grid/store_text.h"

namespace tal {

class save_game_data;
struct localization;
struct dialog;

inline constexpr int chip_row_count = 6;
// Row r has the id 5 + r; chip k is row k + 1.
inline constexpr int first_chip_row_id = 5;

// Indexed by row. The controls belong to the dialog.
struct chip_rows {
    std::vector<boost::shared_ptr<button_control>> boxes;
    std::vector<boost::shared_ptr<image_control>> locks;
    std::vector<boost::shared_ptr<image_control>> coin_icons;
    std::vector<boost::shared_ptr<image_control>> new_marks;
    std::vector<boost::shared_ptr<image_control>> equipped_marks;
    std::vector<boost::shared_ptr<image_control>> icons;
    Ostrel::Reference<Ostrel::Image> normal_box;
    Ostrel::Reference<Ostrel::Image> locked_box;
    std::vector<boost::shared_ptr<Ostrel::Ui::VisibleText>> names;
    std::vector<boost::shared_ptr<Ostrel::Ui::VisibleText>> prices;
    screen_font font;
};

// Row by row: box, icon, coin icon, name, price, lock, new mark, equipped mark.
chip_rows make_chip_rows(dialog& box, const screen_font& font);

void refresh_chip_list(chip_rows& rows, const save_game_data* slot, const localization& texts);

}  // namespace tal
