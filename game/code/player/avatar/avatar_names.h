#pragma once
// The names the avatar tests that the level's shared name lists do not hold: death-zone kinds,
// the level transition's checkpoint name and the vacuum's reaction kind.

#include "services/re/name.h"

namespace tal::avatar_names {

// The node the avatar holds weapons and carried items at.
inline constexpr const char* hand_node = "Avatar R_Hand_AttachNub";

extern const re::name pit, lava, water, steam, electrocute, soft_death;
extern const re::name level_transition;
extern const re::name vacuum;

}  // namespace tal::avatar_names
