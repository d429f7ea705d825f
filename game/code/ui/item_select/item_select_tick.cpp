/*
 * Turns the dialog's focused id into a try-on, an undressing or a pending page turn. The results
 * go into tick_state, which the store loop reads when a button is confirmed; a focus outside the
 * grid and the arrows leaves the selection alone.
 */
#include "ui/item_select/item_select_tick.h"

#include "services/items/items.h"
#include "services/save_data/save_game_data.h"

namespace tal {

namespace {

void focus_none_box(tick_state& state)
{
    // Without this the category would be taken off again on each frame the focus rests here.
    if (state.selected == -1)
        return;
    state.preview->undo_try_on(state.slot);
    state.selected = -1;
    state.price = 0;
    state.preview->take_off_category(state.slot, state.category);
    show_equip_action(state);
}

void focus_item_box(tick_state& state, buttons_display& display, int box, int item, const localization& texts)
{
    const int item_state = slot_item_state(state.slot, state.category, item);
    // An item whose state changes while it stays selected gets past this test, so the action and
    // the grid follow.
    if (box == state.selected && item_state == state.selected_state)
        return;
    state.selected = box;
    state.selected_state = item_state;
    state.price = state.preview->try_on(state.slot, state.category, item);
    if ((item_state & item_worn) != 0)
        show_equipped_action(state);
    else if ((item_state & item_owned) != 0)
        show_equip_action(state);
    else
        show_purchase_action(state);
    refresh_item_grid(display, state.boxes_per_page, state.page, state.category, state.slot, texts);
}

void focus_page_arrow(tick_state& state, int direction)
{
    state.page_direction = direction;
    state.preview->undo_try_on(state.slot);
    state.selected = -1;
    state.preview->restore_taken_off();
    state.price = 0;
    show_page_action(state);
}

}  // namespace

void item_select_tick(dialog&, int focus, tick_state& state, buttons_display& display, const localization& texts,
                      const game_controls& controls, store_prompts prompts)
{
    // Cleared each frame, so a direction lasts only while an arrow has the focus.
    state.page_direction = 0;
    turn_with_controls(*state.preview, controls);
    refresh_store_prompts(prompts);
    const int first_item_box = grid_first_box_id + 1;
    if (focus == grid_first_box_id) {
        focus_none_box(state);
    } else if (focus >= first_item_box && focus < grid_first_box_id + state.boxes_per_page) {
        const int box = focus - first_item_box;
        // One box is the none box: with 8 boxes, page 2 and box 3 give 2 * 7 + 3 = item 17.
        const int item = (state.boxes_per_page - 1) * state.page + box;
        // Boxes past the last item do nothing.
        if (item < item_count(state.category))
            focus_item_box(state, display, box, item, texts);
    } else if (focus == page_left_id || focus == page_right_id) {
        focus_page_arrow(state, focus == page_left_id ? -1 : 1);
    }
}

}  // namespace tal
