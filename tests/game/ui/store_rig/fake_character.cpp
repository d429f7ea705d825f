#include "game/ui/store_rig/fake_character.h"

#include <algorithm>

#include "services/items/items.h"
#include "services/save_data/save_game_data.h"

namespace uitest {

fake_character::fake_character(const tal::save_game_data* slot)
{
    for (int category = 0; category < 6; ++category)
        for (int item = 0; item < tal::item_count(category); ++item)
            if ((tal::slot_item_state(slot, category, item) & tal::item_worn) != 0)
                worn.push_back({category, item});
}

int fake_character::try_on(tal::save_game_data* slot, int category, int item)
{
    if (item < 0)
        return 0;
    tried.push_back({category, item});
    const int state = tal::slot_item_state(slot, category, item);
    take_off_category(slot, category);
    worn.push_back({category, item});
    if (taken_off == worn_item{category, item})
        taken_off = {-1, -1};
    if ((state & tal::item_owned) != 0) {
        tal::set_slot_item_state(slot, category, item, state | tal::item_seen);
        return 0;
    }
    return tal::get_item(category, item)->price;
}

void fake_character::take_off_category(tal::save_game_data* slot, int category)
{
    const auto found = std::find_if(worn.begin(), worn.end(), [&](const worn_item& w) { return w.first == category; });
    if (found == worn.end())
        return;
    if ((tal::slot_item_state(slot, found->first, found->second) & tal::item_worn) != 0)
        taken_off = *found;
    worn.erase(found);
}

void fake_character::undo_try_on(tal::save_game_data* slot)
{
    if (worn.empty() || (tal::slot_item_state(slot, worn.back().first, worn.back().second) & tal::item_worn) != 0)
        return;
    worn.pop_back();
}

void fake_character::restore_taken_off()
{
    if (taken_off.first < 0)
        return;
    worn.push_back(taken_off);
    taken_off = {-1, -1};
}

void fake_character::forget_taken_off(tal::save_game_data* slot)
{
    if (taken_off.first < 0)
        return;
    const int state = tal::slot_item_state(slot, taken_off.first, taken_off.second);
    tal::set_slot_item_state(slot, taken_off.first, taken_off.second, state & ~tal::item_worn);
    taken_off = {-1, -1};
}

void fake_character::equip_last(tal::save_game_data* slot)
{
    const worn_item last = worn.back();
    tal::set_slot_item_state(slot, last.first, last.second, tal::slot_item_state(slot, last.first, last.second) | 7);
}

}  // namespace uitest
