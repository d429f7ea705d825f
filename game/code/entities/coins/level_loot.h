#pragma once
// The loot rule as a level runs it when an entity dies dropping coins: the player as target, the
// level's pickup space, process space and body space.

#include "entities/coins/loot.h"
#include "world/entity/entity_factory_data.h"

namespace tal {

// A level whose avatar is gone scatters plain coins only.
void scatter_level_coins(entity_factory_data& level, const Ostrel::Matrix<1, 3, float>& position, int count,
                         float first_angle, float last_angle, const coin_add_function& spawn);

}  // namespace tal
