/*
 * Holds the story as one flat list of rows and turns a world and slot into a place in it.
 * Positions are not stored: find_campaign_row counts boundary rows from the top, and the level
 * lookups search on from its answer. Adding or removing a slot end therefore renumbers the later
 * slots of that world.
 */
#include "services/campaign/campaign_table.h"

#include <stdexcept>

namespace tal {

namespace {

constexpr campaign_row cinematic(const char* name)
{
    return {campaign_cinematic, name, nullptr};
}

constexpr campaign_row level(const char* scene, const char* theme = nullptr)
{
    return {campaign_level, scene, theme};
}

constexpr campaign_row slot_end{campaign_slot_end, nullptr, nullptr};
constexpr campaign_row world_end{campaign_world_end, nullptr, nullptr};
// Ends the story without ending a slot: the walk stops here, while find_campaign_row leaves its
// counts alone. World 3 is therefore reached by choosing it, not by playing on from world 2.
constexpr campaign_row game_end{campaign_game_end, nullptr, nullptr};

}  // namespace

// The count must match the rows: too many fail to compile, while too few would leave zero-filled
// rows at the end, which read as slot ends.
const std::array<campaign_row, campaign_row_count> campaign_table = {{
    // World 0
    cinematic("1"),
    level("Level_HoppelHouse_01.lvl.scene", "Hoppel_house"),
    slot_end,
    level("Level_HoppelHouse_02.lvl.scene", "Hoppel_house"),
    cinematic("3"),
    slot_end,
    cinematic("4"),
    level("Level_Mall_01.lvl.scene", "mall"),
    cinematic("5"),
    slot_end,
    level("Level_Mall_02.lvl.scene", "mall"),
    slot_end,
    level("Level_Mall_Boss.lvl.scene"),
    cinematic("6"),
    world_end,
    // World 1
    cinematic("7"),
    level("Level_CheeseMine_01.lvl.scene", "cheese_mines"),
    slot_end,
    level("Level_CheeseMine_02.lvl.scene", "cheese_mines"),
    cinematic("8"),
    slot_end,
    cinematic("9"),
    level("Level_Area_91_01.lvl.scene", "Area_91"),
    slot_end,
    level("Level_Area_91_02.lvl.scene", "Area_91"),
    slot_end,
    level("Level_Area_91_Boss.lvl.scene"),
    cinematic("10"),
    world_end,
    // World 2
    cinematic("11"),
    level("Level_VEXCO_Assembly_01.lvl.scene", "vexco_assembly"),
    slot_end,
    level("Level_VEXCO_Assembly_02.lvl.scene", "vexco_assembly"),
    cinematic("12"),
    slot_end,
    cinematic("13"),
    level("Level_VEXCO_Test_01.lvl.scene", "vexco_labs"),
    slot_end,
    level("Level_VEXCO_Test_02.lvl.scene", "vexco_labs"),
    slot_end,
    cinematic("14"),
    level("Level_VEXCO_Test_Boss.lvl.scene"),
    cinematic("15"),
    game_end,
    world_end,
    // World 3
    cinematic("16"),
    level("Level_GhostShip_01.lvl.scene", "ghost_ship"),
    slot_end,
    level("Level_GhostShip_02.lvl.scene", "ghost_ship"),
    cinematic("17"),
    level("Level_Ghostship_Boss.lvl.scene"),
    cinematic("18"),
    slot_end,
    cinematic("19"),
    level("Level_Graveyard_01.lvl.scene", "graveyard"),
    cinematic("20"),
    slot_end,
    cinematic("21"),
    level("Level_Graveyard_02.lvl.scene", "graveyard"),
    cinematic("22"),
    slot_end,
    level("Level_Graveyard_Boss.lvl.scene"),
    cinematic("23"),
    game_end,
    world_end,
}};

int find_campaign_row(int world, int slot)
{
    int current_world = 0;
    int current_slot = 0;
    for (int row = 0; row < campaign_row_count; ++row) {
        // Tested before the row is counted, so a boundary row belongs to the slot it ends. For
        // world 0, slot 1, row 2 raises the slot to 1 and row 3 is returned; world 1, slot 0 gives
        // row 15.
        if (current_world == world && current_slot == slot)
            return row;
        if (campaign_table[row].kind == campaign_slot_end) {
            ++current_slot;
        } else if (campaign_table[row].kind == campaign_world_end) {
            current_slot = 0;
            ++current_world;
        }
    }
    return campaign_row_count;
}

// The search runs to the table's end, not the slot's; it stays within the slot because every slot
// here has a level.
int campaign_level_row(int world, int slot)
{
    // Bounded, so that a slot the table does not hold is an error rather than a read past it.
    for (int row = find_campaign_row(world, slot); row < campaign_row_count; ++row)
        if (campaign_table[row].kind == campaign_level)
            return row;
    throw std::out_of_range("the campaign has no level in world " + std::to_string(world) + ", slot " +
                            std::to_string(slot));
}

const char* campaign_level_scene(int world, int slot)
{
    return campaign_table[campaign_level_row(world, slot)].name;
}

const char* campaign_level_theme(int world, int slot)
{
    return campaign_table[campaign_level_row(world, slot)].theme;
}

std::string cinematic_volume_name(const char* name)
{
    return std::string("d") + name + ".vol";
}

// Level counts the world's levels, not its slots: world 3, slot 2 is level 3, since slot 1 holds
// two, and gives "44.vol". Each number is one character, so both values must be 0 to 8.
std::string level_volume_name(int world, int level)
{
    std::string name = "__.vol";
    name[0] = static_cast<char>('1' + world);
    name[1] = static_cast<char>('1' + level);
    return name;
}

}  // namespace tal
