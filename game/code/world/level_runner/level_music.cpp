/*
 * Looks up the music cue for a level scene in a fixed table, with the title music for a scene that
 * no row names.
 */
#include "world/level_runner/level_music.h"

#include <cstring>

namespace tal {

namespace {

// Slots left out of a row are null, which ends its list early; a row with all nine filled ends
// with the array.
constexpr level_music_row music_table[] = {
    {"Music_HoppelHouse", {"Level_HoppelHouse_01.lvl.scene", "Level_HoppelHouse_02.lvl.scene"}},
    {"Music_Mall", {"Level_Mall_01.lvl.scene", "Level_Mall_02.lvl.scene"}},
    {"Music_CheeseMine",
     {"Level_CheeseMine_01.lvl.scene", "Level_CheeseMine_02.lvl.scene", "Level_CheeseMine_03.lvl.scene"}},
    {"Music_Area91", {"Level_Area_91_01.lvl.scene", "Level_Area_91_02.lvl.scene"}},
    {"Music_VexcoAssembly", {"Level_VEXCO_Assembly_01.lvl.scene", "Level_VEXCO_Assembly_02.lvl.scene"}},
    {"Music_VexcoTest", {"Level_VEXCO_Test_01.lvl.scene", "Level_VEXCO_Test_02.lvl.scene"}},
    {"Music_Boss", {"Level_Mall_Boss.lvl.scene", "Level_Area_91_Boss.lvl.scene", "Level_VEXCO_Test_Boss.lvl.scene"}},
    {"Music_GhostShip", {"Level_GhostShip_01.lvl.scene", "Level_Graveyard_Boss.lvl.scene"}},
    {"Music_GhostShipHold", {"Level_GhostShip_02.lvl.scene", "Level_Ghostship_Boss.lvl.scene"}},
    {"Music_Graveyard", {"Level_Graveyard_01.lvl.scene"}},
    {"Music_GraveyardCrypt", {"Level_Graveyard_02.lvl.scene"}},
};

}  // namespace

// The search does not stop at a match, so a later row overrides an earlier one. For
// "Level_Mall_02.lvl.scene" the cue starts as "TitleMusic", becomes "Music_Mall" at the second row
// and stays so, as no later row names that scene.
const char* find_level_music(std::span<const level_music_row> rows, const char* scene)
{
    const char* cue = default_level_music;
    for (const level_music_row& row : rows)
        for (const char* named : row.scenes) {
            if (!named)
                break;
            if (std::strcmp(named, scene) == 0)
                cue = row.cue;
        }
    return cue;
}

const char* level_music_cue(const char* scene)
{
    return find_level_music(music_table, scene);
}

}  // namespace tal
