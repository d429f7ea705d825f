/*
 * Answers which item of a category is worn and changes the worn and seen bits, working straight on
 * the slot's item state so nothing is cached between calls.
 */
#include "ui/category_items/category_items.h"

#include "services/items/items.h"
#include "services/save_data/save_game_data.h"

namespace tal {

int equipped_item_index(const save_game_data* slot, int category)
{
    // The lowest index wins should several items carry the worn bit.
    for (int item = 0; item < item_count(category); ++item)
        if ((slot_item_state(slot, category, item) & item_worn) != 0)
            return item;
    return -1;
}

bool category_has_equipped(const save_game_data* slot, int category)
{
    return equipped_item_index(slot, category) >= 0;
}

int price_to_pay(save_game_data* slot, int category, int item)
{
    if (item < 0)
        return 0;
    const int state = slot_item_state(slot, category, item);
    set_slot_item_state(slot, category, item, state | item_seen);
    return (state & item_owned) != 0 ? 0 : get_item(category, item)->price;
}

void equip_only(save_game_data* slot, int category, int item)
{
    for (int other = 0; other < item_count(category); ++other) {
        const int state = slot_item_state(slot, category, other);
        if ((state & item_worn) != 0)
            set_slot_item_state(slot, category, other, state & ~item_worn);
    }
    // The state is read again because the loop may just have cleared this item's worn bit.
    if (item >= 0)
        set_slot_item_state(slot, category, item, slot_item_state(slot, category, item) | item_worn);
}

}  // namespace tal
