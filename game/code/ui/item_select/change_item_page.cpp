/*
 * Moves the store by page_direction, which callers leave at -1 or 1, then redraws the counter and
 * the grid for the new page.
 */
#include "ui/item_select/change_item_page.h"

#include "ui/item_grid/store_counters.h"

namespace tal {

void change_item_page(tick_state& state, buttons_display& display, const localization& texts, int page_count,
                      Ostrel::Ui::VisibleText& page_counter)
{
    state.page += state.page_direction;
    // With 3 pages, 3 becomes 0 and -1 becomes 2.
    if (state.page >= page_count)
        state.page = 0;
    else if (state.page < 0)
        state.page = page_count - 1;
    show_page_number(state.page, page_count, page_counter, display.font);
    state.preview->undo_try_on(state.slot);
    state.selected = -1;
    refresh_item_grid(display, state.boxes_per_page, state.page, state.category, state.slot, texts);
    state.price = 0;
}

}  // namespace tal
