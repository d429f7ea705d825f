/*
 * Asks the item categories in turn whether the slot has new items and stops at the first yes.
 */
#include "services/items/items.h"
#include "ui/hub_screen/hub_screen.h"
#include "ui/new_items/new_items.h"

namespace tal {

bool store_has_new_items(const save_game_data* slot)
{
    for (int category = 0; category < item_category_count(); ++category)
        if (category_has_new_items(slot, category))
            return true;
    return false;
}

}  // namespace tal
