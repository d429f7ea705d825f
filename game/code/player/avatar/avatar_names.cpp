#include "player/avatar/avatar_names.h"

namespace tal::avatar_names {

const re::name pit("Pit"), lava("Lava"), water("Water"), steam("Steam"), electrocute("Electrocute"),
    soft_death("Soft Death");
const re::name level_transition("level_transition");
const re::name vacuum("vacuum");
const re::name pickup_cannonball("pickup_cannonball"), pickup_cauldron("pickup_cauldron"),
    pickup_crystal_red("pickup_crystal_red"), pickup_crystal_blue("pickup_crystal_blue"),
    pickup_crystal_green("pickup_crystal_green"), pickup_crystal_yellow("pickup_crystal_yellow");

}  // namespace tal::avatar_names
