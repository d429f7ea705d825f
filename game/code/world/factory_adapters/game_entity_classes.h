#pragma once
// The entity classes the game's levels are played with: every class of the game's makers, and
// the level loot rule for entities that die dropping coins.

#include "world/world/entity_classes.h"

namespace tal {

entity_classes game_entity_classes();

}  // namespace tal
