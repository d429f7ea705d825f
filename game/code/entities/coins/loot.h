#pragma once
// Coins thrown out in a fan, and the loot rule of a dying entity: fruit for a hurt player, a
// chance of a gold and a platinum coin, and plain coins for the rest, all evenly spaced over the
// angle range. Every random draw is the engine's generator, so a seeded run repeats.

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <utility>

#include "Gfx/Model/Model.h"
#include "Gfx/Process/Process.h"
#include "Solid/Space3.h"
#include "entities/coins/coin_spline.h"
#include "world/entity/target.h"

namespace tal {

// The velocity with its length changed by a uniform amount in [-3, +3].
Ostrel::Matrix<1, 3, float> jitter_speed(const Ostrel::Matrix<1, 3, float>& velocity);

// count coins from 0.25 around the centre at angles start, start + step, ... with step =
// (end - start) / count; the end itself is never used. An empty add throws
// boost::bad_function_call.
void launch_coins(const re::name& kind, const Ostrel::Reference<Ostrel::Model>& model,
                  const boost::shared_ptr<pickup_space>& pickups, const Ostrel::Reference<Ostrel::ProcessSpace>& clock,
                  const Ostrel::Reference<Ostrel::Solid::Space3>& body_space, const Ostrel::Matrix<1, 3, float>& centre,
                  int count, const std::pair<float, float>& range, const coin_add_function& add);

// The health models of the loot rule, in the order a random draw picks them.
extern const char* const fruit_models[7];

// The loot rule; plays "SFX_Coin_Scatter.wave" through the pickup space's sound engine.
void scatter_coins(const boost::weak_ptr<const target>& target, const boost::shared_ptr<pickup_space>& pickups,
                   const Ostrel::Reference<Ostrel::ProcessSpace>& clock,
                   const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                   const Ostrel::Matrix<1, 3, float>& position, int count, std::pair<float, float> range,
                   const coin_add_function& add);

}  // namespace tal
