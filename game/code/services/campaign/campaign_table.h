#pragma once
// The story in play order: every cinematic and level of the four worlds, cut into selectable level
// slots by boundary rows. Worlds count world-end rows from 0, and slots count boundary rows since
// the last world end; a slot runs from its first row up to the row that ends it.

#include <array>
#include <cstdint>
#include <string>

namespace tal {

enum campaign_row_kind : std::int32_t {
    campaign_slot_end = 0,
    campaign_world_end = 1,
    campaign_cinematic = 2,
    campaign_level = 3,
    campaign_game_end = 4,
};

struct campaign_row {
    std::int32_t kind;
    // The cinematic's number, or the level's scene file name; null for markers.
    const char* name;
    // The level's theme; null for boss levels and markers.
    const char* theme;
};

inline constexpr int campaign_row_count = 65;
extern const std::array<campaign_row, campaign_row_count> campaign_table;

// The index of the slot's first row; campaign_row_count when the table has no such slot.
int find_campaign_row(int world, int slot);
// The slot's first level row; std::out_of_range for a slot the table does not hold.
int campaign_level_row(int world, int slot);
const char* campaign_level_scene(int world, int slot);
// Null for a boss level.
const char* campaign_level_theme(int world, int slot);

// "d" + name + ".vol".
std::string cinematic_volume_name(const char* name);
// '1' + world, '1' + level, ".vol": world 0's first level is "11.vol".
std::string level_volume_name(int world, int level);

}  // namespace tal
