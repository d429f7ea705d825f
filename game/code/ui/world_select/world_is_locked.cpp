/*
 * A world counts as locked until one unlocked level is found, which ends the scan over its four
 * level slots early.
 */
#include "services/campaign/campaign_table.h"
#include "services/save_data/save_game_data.h"
#include "ui/world_select/world_select.h"

namespace tal {

bool world_is_locked(const save_game_data* slot, int world)
{
    constexpr int level_slots = 4;
    for (int level = 0; level < level_slots; ++level)
        if (!slot_level_locked(slot, campaign_level_scene(world, level)))
            return false;
    return true;
}

}  // namespace tal
