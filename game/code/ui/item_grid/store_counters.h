#pragma once
// The coin counter with its coin icon, and the page number.

#include <boost/shared_ptr.hpp>

#include "Ui/Visible/VisibleText.h"
#include "ui/controls/controls.h"
#include "ui/item_grid/store_text.h"

namespace tal {

// The coins, centred on the counter's place; the icon goes left of the number by half its width
// plus the gap, so that it keeps its distance as the number grows.
void show_coin_count(int coins, Ostrel::Ui::VisibleText& counter, const screen_font& font, image_control& icon,
                     int gap);

// "<page + 1>/<page count>".
void show_page_number(int page, int page_count, Ostrel::Ui::VisibleText& label, const screen_font& font);

}  // namespace tal
