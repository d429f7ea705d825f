#pragma once
// Turning the item store's page, with wrap: past the last page comes the first, before the first
// the last. The try-on ends and nothing is selected.

#include "Ui/Visible/VisibleText.h"
#include "ui/item_grid/buttons_display.h"
#include "ui/item_grid/tick_state.h"

namespace tal {

struct localization;

void change_item_page(tick_state& state, buttons_display& display, const localization& texts, int page_count,
                      Ostrel::Ui::VisibleText& page_counter);

}  // namespace tal
