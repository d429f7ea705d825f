/*
 * Defines the one shared object behind each name the header declares, built from its literal text.
 */
#include "player/avatar/avatar_names.h"

namespace tal::avatar_names {

const re::name pit("Pit"), lava("Lava"), water("Water"), steam("Steam"), electrocute("Electrocute"),
    soft_death("Soft Death");
const re::name level_transition("level_transition");
const re::name vacuum("vacuum");

}  // namespace tal::avatar_names
