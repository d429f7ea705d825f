/*
 * Looks through a worn category for an item with its owned bit set and its seen bit clear,
 * stopping at the first.
 */
#include "ui/new_items/new_items.h"

#include "services/items/items.h"
#include "services/save_data/save_game_data.h"

namespace tal {

bool category_has_new_items(const save_game_data* slot, int category)
{
    if (!is_wearable_category(category))
        return false;
    for (int item = 0; item < item_count(category); ++item)
        if ((slot_item_state(slot, category, item) & (item_owned | item_seen)) == item_owned)
            return true;
    return false;
}

}  // namespace tal
