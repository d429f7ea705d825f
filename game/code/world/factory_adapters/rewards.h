#pragma once
// What props drop or fire as they start to play, and the splash of water death zones. The level's
// spaces live as long as its loader, which outlives every entity it keeps, so these callbacks refer
// to the loader's spaces rather than hold their own.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <utility>

#include "Gfx/Scene/EntityData.h"
#include "services/re/name.h"
#include "world/entity/entity_factory_data.h"
#include "world/entity/mortal.h"
#include "world/entity/target.h"
#include "world/entity_data/node_properties.h"
#include "world/factory_adapters/node_readings.h"

namespace tal {

using pickup_spawner = boost::function<void(const boost::shared_ptr<mortal>&)>;

// Where rewards fly from and what they fly in.
struct reward_setting {
    boost::shared_ptr<pickup_space> pickups;
    Ostrel::Reference<Ostrel::ProcessSpace>* clock;
    Ostrel::Reference<Ostrel::Solid::Space3>* body_space;
    Ostrel::Matrix<1, 3, float> centre;
    std::pair<float, float> range;
    pickup_spawner spawn;
};

template <class Makers>
void launch_level_coin_reward(Makers& makers, const reward_setting& at)
{
    std::pair<float, float> range = at.range;
    makers.launch_coins(re::name("LevelCoin"), Ostrel::Model::GetByName("LevelCoin.model", 0), at.pickups, *at.clock,
                        *at.body_space, at.centre, 1, range, at.spawn);
}

// One platinum coin straight up, then ten coins over the range.
template <class Makers>
void launch_platinum_coin_reward(Makers& makers, const reward_setting& at)
{
    at.spawn(makers.make_launched_coin(re::name("platinum coin"), Ostrel::Model::GetByName("Coin_Plat.model", 0),
                                       at.pickups, *at.clock, *at.body_space, at.centre,
                                       Ostrel::Matrix<1, 3, float>{0.0f, 10.0f, 0.0f}));
    std::pair<float, float> range = at.range;
    makers.launch_coins(re::name("coin"), Ostrel::Model::GetByName("Coin.model", 0), at.pickups, *at.clock,
                        *at.body_space, at.centre, 10, range, at.spawn);
}

// The drop "$ multiplier" chooses: -2 the level coin, -1 the platinum reward, else a loot of
// trunc(multiplier x 10) coins; empty when that is 0 or the node has no multiplier.
template <class Makers>
boost::function<void()> reward_callback(Makers& makers, const Ostrel::EntityData& node, entity_factory_data& services)
{
    owner& keeper = services.owner();
    const reward_setting at{
        services.pickup_space(), &services.process_space(),
        &services.body_space(),  get_node_position(node),
        spread_range(node),      [&keeper](const boost::shared_ptr<mortal>& pickup) { keeper.add(pickup); }};
    const float multiplier = get_float_property(node, "$ multiplier");
    if (multiplier == -2.0f)
        return [&makers, at] { launch_level_coin_reward(makers, at); };
    if (multiplier == -1.0f)
        return [&makers, at] { launch_platinum_coin_reward(makers, at); };
    const int count = truncated_product(multiplier, 10.0f);
    if (count == 0)
        return {};
    const boost::weak_ptr<const target> player = services.player_target();
    return [&makers, at, player, count] {
        makers.scatter_coins(player, at.pickups, *at.clock, *at.body_space, at.centre, count, at.range, at.spawn);
    };
}

// The collider id every prop's cannon ball carries.
constexpr int prop_cannon_ball_id = 98765432;

// Shoots a cannon ball along the transform's third axis, hands it to the prop's owner, then plays
// the prop forward.
template <class Makers, class Prop>
void fire_animated_cannon(Makers& makers, Prop& prop, const Ostrel::Xfm<3, float>& transform,
                          entity_factory_data& services)
{
    // With makers that have no cannon balls the prop only plays.
    if constexpr (requires { makers.make_cannon_ball; }) {
        const float(&forward)[3] = transform.basis.m[2];
        const Ostrel::Matrix<1, 3, float> velocity{forward[0] * -15.0f, forward[1] * -15.0f + 4.0f,
                                                   forward[2] * -15.0f};
        prop.spawn(makers.make_cannon_ball(services.process_space(), services.body_space(), services.trigger_space(),
                                           services.visible_space(), transform.t, velocity, prop_cannon_ball_id));
    }
    prop.play_forward();
}

// Plays the splash sound and returns a one-shot splash effect at the transform for the caller's owner.
template <class Makers>
auto play_splash_effect(Makers& makers, entity_factory_data& services, const Ostrel::Xfm<3, float>& transform)
{
    makers.play_sound(services.sound_engine().get(), "Interactive_aligator_splash.wave");
    return makers.make_particle_emitter_effect(services.particle_system(), "Full_Water_Splash_Large", transform,
                                               services.process_space(), services.visible_space());
}

}  // namespace tal
