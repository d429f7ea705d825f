#pragma once
// What a level takes from the game's entity classes: their create functions, registered after
// the level's own node types, and the loot an entity leaves when it dies dropping coins. Empty
// functions register nothing and drop nothing.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "Win/Math/Matrix.h"

namespace tal {

class entity_factory;
class entity_factory_data;
struct mortal;

// Hands a new entity to its owner.
using spawn_function = boost::function<void(const boost::shared_ptr<mortal>&)>;
// Scatters `count` coins over the angle range (radians) around the position.
using coin_scatter = boost::function<void(entity_factory_data& level, const Ostrel::Matrix<1, 3, float>& position,
                                          int count, float first_angle, float last_angle, const spawn_function& spawn)>;

struct entity_classes {
    boost::function<void(entity_factory&)> register_factories;
    coin_scatter scatter_coins;
};

}  // namespace tal
