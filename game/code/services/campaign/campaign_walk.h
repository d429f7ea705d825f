#pragma once
// Playing the campaign from a chosen slot: its rows one after the other, on through the following
// slots and worlds, until a level is quit or the story ends. What a row does is left to the
// actions; the walk decides the order, the volume names, the unlocks and the commits.

#include <boost/function.hpp>
#include <string>

namespace tal {

struct campaign_actions {
    // The cinematic's name ("1" to "23").
    boost::function<void(const char* name)> play_cinematic;
    // The level's volume name and scene file name; 0 when the level ended by itself, 1 when the
    // player quit.
    boost::function<int(const std::string& volume, const char* scene)> play_level;
    // Unlocks the level scene in the current save slot.
    boost::function<void(const char* scene)> unlock_level;
    boost::function<void()> commit_save;
};

enum campaign_walk_end {
    campaign_quit,
    campaign_story_over,
};

// Plays from the first row of the slot. A slot the table does not hold plays nothing and counts
// as a quit.
campaign_walk_end walk_campaign(int world, int slot, const campaign_actions& actions);

}  // namespace tal
