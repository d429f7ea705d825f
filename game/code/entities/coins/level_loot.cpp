/*
 * Feeds the loot rule with a level's player and spaces.
 */
#include "entities/coins/level_loot.h"

#include <boost/smart_ptr/bad_weak_ptr.hpp>

namespace tal {

namespace {

boost::weak_ptr<const target> player_of(entity_factory_data& level)
{
    // A gone avatar shows up as this exception; the empty pointer returned instead makes
    // scatter_coins skip fruit, gold and platinum.
    try {
        return level.player_target();
    } catch (const boost::bad_weak_ptr&) {
        return {};
    }
}

}  // namespace

void scatter_level_coins(entity_factory_data& level, const Ostrel::Matrix<1, 3, float>& position, int count,
                         float first_angle, float last_angle, const coin_add_function& spawn)
{
    scatter_coins(player_of(level), level.pickup_space(), level.process_space(), level.body_space(), position, count,
                  {first_angle, last_angle}, spawn);
}

}  // namespace tal
