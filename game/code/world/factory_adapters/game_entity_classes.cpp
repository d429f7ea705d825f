/*
 * Pairs two callbacks for a level; the lambda is needed because register_entity_factories is a
 * template with no single address.
 */
#include "world/factory_adapters/game_entity_classes.h"

#include "entities/coins/level_loot.h"
#include "world/factory_adapters/game_makers.h"

namespace tal {

entity_classes game_entity_classes()
{
    return {[](entity_factory& factory) { register_entity_factories(factory); }, scatter_level_coins};
}

}  // namespace tal
