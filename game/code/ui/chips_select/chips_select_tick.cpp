/*
 * Keeps the store's state in step with the focus, once per frame of the dialog loop. The focused
 * row's id is turned into a chip number, and the price and the action button follow from that
 * chip's state in the save slot. An id outside the six rows leaves the selection as it was.
 */
#include "ui/chips_select/chips_select_tick.h"

#include "services/items/items.h"
#include "services/save_data/save_game_data.h"
#include "ui/category_items/category_items.h"

namespace tal {

namespace {

void focus_none_row(chips_state& state)
{
    // Already selected, so the button keeps what was last put on it, such as the blank one after
    // confirming "None".
    if (state.selected == -1)
        return;
    state.selected = -1;
    state.price = 0;
    if (category_has_equipped(state.slot, chip_category))
        show_chips_action(state, state.equip_caption);
    else
        show_blank_action(state);
}

void focus_chip_row(chips_state& state, chip_rows& rows, int chip, const localization& texts)
{
    state.selected = chip;
    state.price = price_to_pay(state.slot, chip_category, chip);
    // Worn is tested before owned, because a bought and equipped chip carries both bits.
    const int chip_state = slot_item_state(state.slot, chip_category, chip);
    if ((chip_state & item_worn) != 0)
        show_blank_action(state);
    else if ((chip_state & item_owned) != 0)
        show_chips_action(state, state.equip_caption);
    else
        show_chips_action(state, state.purchase_caption);
    refresh_chip_list(rows, state.slot, texts);
}

}  // namespace

void chips_select_tick(dialog&, int focus, chips_state& state, chip_rows& rows, const localization& texts,
                       const game_controls& controls, store_prompts prompts)
{
    turn_with_controls(*state.preview, controls);
    refresh_store_prompts(prompts);
    // Ids 5 to 10 are rows: 5 is "None", and 7 gives chip 7 - 5 - 1 = 1.
    if (focus == first_chip_row_id)
        focus_none_row(state);
    else if (focus > first_chip_row_id && focus < first_chip_row_id + chip_row_count)
        focus_chip_row(state, rows, focus - first_chip_row_id - 1, texts);
}

}  // namespace tal
