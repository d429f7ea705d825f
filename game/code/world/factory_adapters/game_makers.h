/*
 * Puts the game's entity create functions and helpers behind one type, so that adapters written as
 * templates over `Makers` can call them as members. Some members are plain pointers to tal
 * functions, others are static wrappers that forward their arguments. The member names also act as
 * the switch for registration: register_entity_factories tests for names such as make_rigid and
 * registers a class only when the name exists. The one-argument overload at the end supplies the
 * static game_makers object that the registered adapters refer to from then on.
 */
#pragma once
// The game's makers (see register_entity_factories.h): what the adapters call that exists. An
// entity class joins the game by listing its create function here, one line, for example
// `static constexpr auto make_rigid = &tal::make_rigid;`, next to the helpers its adapter needs.

#include <boost/shared_ptr.hpp>

#include "entities/agent/agent.h"
#include "entities/air_duct/air_duct.h"
#include "entities/animated/animated.h"
#include "entities/anvil_cloud/anvil_cloud.h"
#include "entities/boss_alien_device/boss_alien_device.h"
#include "entities/boss_banshee/boss_banshee.h"
#include "entities/boss_giant_robot/boss_giant_robot.h"
#include "entities/boss_gorvane_banshee/boss_gorvane_banshee.h"
#include "entities/boss_pizza_oven/boss_pizza_oven.h"
#include "entities/cannon_rider/cannon_rider.h"
#include "entities/carryable/item_pickup.h"
#include "entities/checkpoint/checkpoint.h"
#include "entities/cheese_chomper/cheese_chomper.h"
#include "entities/coins/launched_coin.h"
#include "entities/coins/loot.h"
#include "entities/coins/static_coin.h"
#include "entities/death_zone/death_zone.h"
#include "entities/emitter/emitter.h"
#include "entities/escalator/escalator.h"
#include "entities/fan/fan.h"
#include "entities/ghost/ghost.h"
#include "entities/gorvane_head/gorvane_head.h"
#include "entities/homing/homing.h"
#include "entities/juicer/juicer.h"
#include "entities/pirate_cannon/cannon_ball.h"
#include "entities/pirate_cannon/pirate_cannon.h"
#include "entities/rigid/rigid.h"
#include "entities/robot/robot.h"
#include "entities/rotating_bridge/rotating_bridge.h"
#include "entities/shrinker/shrinker.h"
#include "entities/sound_source/sound_source.h"
#include "entities/tire_pile/tire_pile.h"
#include "entities/toaster/toaster.h"
#include "entities/toggle/toggle.h"
#include "entities/trigger_zone/trigger_zone.h"
#include "entities/tutorial_point/tutorial_point.h"
#include "player/camera/camera_control_sphere.h"
#include "services/sound/sound_engine.h"
#include "world/dynamic_collision/dynamic_collision.h"
#include "world/entity_data/node_properties.h"
#include "world/entity_factory/entity_factory.h"
#include "world/factory_adapters/register_entity_factories.h"
#include "world/following_emitter/following_emitter.h"
#include "world/level_particles/one_shot_effect.h"
#include "world/level_particles/particle_system.h"
#include "world/uv_scroll/uv_scroll.h"

namespace tal {

// The object carries names, not state: its members are all static. Removing or renaming a member
// that registration tests for drops its level class without a compile error. A pointer member has
// no default arguments, and its `auto` cannot choose among overloads, so a function that relies on
// either needs a wrapper instead.
struct game_makers {
    static void report_bad_property(const Ostrel::EntityData& node, const char* name)
    {
        // The tal:: matters: the bare name would find this member first and call itself without
        // end.
        tal::report_bad_property(node, name);
    }
    // emitter_adapter gets its effect here by name and then passes it to make_emitter.
    static boost::shared_ptr<particle_emitter> make_particle_emitter(const boost::shared_ptr<particle_system>& system,
                                                                     const char* effect_name)
    {
        return tal::make_particle_emitter(system, effect_name);
    }
    // Registration does not test for this helper. play_splash_effect calls it outright, so without
    // it that template cannot be instantiated.
    static constexpr auto play_sound = &tal::play_sound;
    static constexpr auto count_parent_nodes = &tal::count_parent_nodes;
    static constexpr auto make_checkpoint = &tal::make_checkpoint;
    static constexpr auto make_trigger_zone = &tal::make_trigger_zone;
    static constexpr auto make_rigid = &tal::make_rigid;
    static constexpr auto make_death_zone = &tal::make_death_zone;
    static constexpr auto make_tutorial_point = &tal::make_tutorial_point;
    // play_splash_effect returns this result to its caller, typed as a mortal so that an owner can
    // keep it.
    static boost::shared_ptr<mortal>
    make_particle_emitter_effect(const boost::shared_ptr<particle_system>& system, const char* effect_name,
                                 const Ostrel::Xfm<3, float>& transform,
                                 const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                                 const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space)
    {
        return tal::make_particle_emitter_effect(system, effect_name, transform, process_space, visible_space);
    }
    static constexpr auto make_following_emitter = &tal::make_following_emitter;
    // Switches on two level classes, "Coin" and "Pickup", which share coin_adapter.
    static constexpr auto make_static_coin = &tal::make_static_coin;
    // Tested under its own name for "CoinSpline", separately from make_static_coin.
    static constexpr auto place_coins_along_spline = &tal::place_coins_along_spline;
    // Returns the coin, so launch_platinum_coin_reward has to pass the result to the spawner
    // itself.
    static constexpr auto make_launched_coin = &tal::make_launched_coin;
    // Takes the spawner as its last argument, unlike make_launched_coin, so the reward templates
    // have no result to hand on.
    static constexpr auto launch_coins = &tal::launch_coins;
    // The ordinary case of reward_callback: a multiplier of 0.5 gives trunc(0.5 x 10) = 5 coins.
    static constexpr auto scatter_coins = &tal::scatter_coins;
    static constexpr auto make_emitter = &tal::make_emitter;
    static constexpr auto make_sound_source = &tal::make_sound_source;
    static constexpr auto make_attached_sound_source = &tal::make_attached_sound_source;
    static constexpr auto make_camera_control_sphere = &tal::make_camera_control_sphere;
    // Switches on both "Animated" and "Pinata"; without it neither is registered.
    static constexpr auto make_animated = &tal::make_animated;
    static constexpr auto make_toggle = &tal::make_toggle;
    static constexpr auto make_rotating_bridge = &tal::make_rotating_bridge;
    static constexpr auto make_escalator = &tal::make_escalator;
    static constexpr auto make_tire_pile = &tal::make_tire_pile;
    static constexpr auto parse_persist_mode = &tal::parse_persist_mode;
    // The node's shapes without a contact handler: the entity installs its own.
    static boost::shared_ptr<dynamic_collision>
    build_node_collision(const Ostrel::EntityData& node, entity_factory_data& services, cast_base* user_data)
    {
        // Without the tal:: the name would mean this three-argument member, which hides the
        // four-argument function.
        return tal::build_node_collision(node, services, user_data, {});
    }
    // The model's tagged materials scroll for as long as the entity lives.
    template <class Entity>
    static void bind_model(const boost::shared_ptr<tal::uv_scroll>& scroll, const boost::shared_ptr<Entity>& entity)
    {
        const Ostrel::Reference<Ostrel::Model>& model = entity->model();
        // This shared_ptr constructor shares the entity's reference count but points at the model.
        // A weak pointer made from it therefore expires with the entity, not with the model. It
        // takes no reference on the model itself, so the entity has to keep the same model for as
        // long as the pointer is used.
        scroll->bind_model(boost::shared_ptr<Ostrel::Model>(entity, model.Get()));
    }
    // Switches on both "Agent" and "Cop", which differ in the number bound to agent_adapter.
    static constexpr auto make_agent = &tal::make_agent;
    static constexpr auto make_robot = &tal::make_robot;
    static constexpr auto make_item_pickup = &tal::make_item_pickup;
    static constexpr auto make_pirate_cannon = &tal::make_pirate_cannon;
    // Not tied to a level class of its own: fire_animated_cannon tests for it and, when it is
    // absent, only plays the prop.
    static constexpr auto make_cannon_ball = &tal::make_cannon_ball;
    static constexpr auto make_shrinker = &tal::make_shrinker;
    static constexpr auto make_air_duct = &tal::make_air_duct;
    static constexpr auto make_anvil_cloud = &tal::make_anvil_cloud;
    static constexpr auto make_boss_giant_robot = &tal::make_boss_giant_robot;
    static constexpr auto make_boss_alien_device = &tal::make_boss_alien_device;
    static constexpr auto make_boss_banshee = &tal::make_boss_banshee;
    static constexpr auto make_boss_gorvane_banshee = &tal::make_boss_gorvane_banshee;
    static constexpr auto make_boss_pizza_oven = &tal::make_boss_pizza_oven;
    static constexpr auto make_cheese_chomper = &tal::make_cheese_chomper;
    // Switches on three level classes: "Purple Juicer", "Red Juicer" and "Skull".
    static constexpr auto make_juicer = &tal::make_juicer;
    static constexpr auto make_ghost = &tal::make_ghost;
    static constexpr auto make_gorvane_head = &tal::make_gorvane_head;
    // The level class behind this one is called "Vacuum", so a search for the member's name will
    // not find it in level data.
    static constexpr auto make_homing = &tal::make_homing;
    static constexpr auto make_toaster = &tal::make_toaster;
    static constexpr auto make_cannon_rider = &tal::make_cannon_rider;
    static constexpr auto make_fan = &tal::make_fan;
};

// Shares its name with the two-argument template and is told apart by the argument count, so the
// inner call reaches the general version and does not recurse.
template <class Factory>
void register_entity_factories(Factory& factory)
{
    // Static because bind_adapter stores a reference to the makers in every function it builds. A
    // plain local would be gone by the time the factory calls one of them.
    static game_makers makers;
    register_entity_factories(factory, makers);
}

}  // namespace tal
