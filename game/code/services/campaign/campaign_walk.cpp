#include "services/campaign/campaign_walk.h"

#include "services/campaign/campaign_table.h"

namespace tal {

namespace {

// From the row after a completed level: the next level up to the end of the story, if any.
const char* next_level_scene(int row)
{
    for (++row; row < campaign_row_count; ++row) {
        if (campaign_table[row].kind == campaign_game_end)
            return nullptr;
        if (campaign_table[row].kind == campaign_level)
            return campaign_table[row].name;
    }
    return nullptr;
}

}  // namespace

campaign_walk_end walk_campaign(int world, int slot, const campaign_actions& actions)
{
    // World 3's slot 1 holds two levels, so its later slots start one level further on.
    int level = slot + (world == 3 && slot >= 2 ? 1 : 0);
    for (int row = find_campaign_row(world, slot); row < campaign_row_count; ++row) {
        const campaign_row& current = campaign_table[row];
        switch (current.kind) {
        case campaign_world_end:
            ++world;
            level = 0;
            break;
        case campaign_cinematic:
            actions.play_cinematic(current.name);
            break;
        case campaign_level: {
            const std::string volume = level_volume_name(world, level);
            ++level;
            const int result = actions.play_level(volume, current.name);
            if (result == 0) {
                if (const char* next = next_level_scene(row))
                    actions.unlock_level(next);
            }
            actions.commit_save();
            if (result == 1)
                return campaign_quit;
            break;
        }
        case campaign_game_end:
            return campaign_story_over;
        default:
            break;
        }
    }
    return campaign_quit;
}

}  // namespace tal
