/*
 * Builds the table from level class names to create functions at compile time, guided by which
 * members `Makers` has. Each entry goes through bind_adapter, which hides the makers type and any
 * extra argument behind one common signature that the factory can store. When the factory later
 * calls an entry with a node and the services, control passes to the adapter, which calls back
 * into the makers. The makers object must therefore stay alive for as long as any registered
 * function can be called.
 */
#pragma once
// Which entity each class name of level data makes. `Makers` holds the functions the adapters call
// (entity create functions, effects, sounds, node collision, texture scrolling), each a member the
// adapters call as `makers.make_rigid(...)`. A class name is registered only when its entity's
// create function is among them, so a class joins the game with its entity. Registration follows
// the order of the table below. The adapters keep the makers by reference: they outlive the level.

#include <boost/function.hpp>

#include "world/factory_adapters/animated_adapters.h"
#include "world/factory_adapters/enemy_adapters.h"
#include "world/factory_adapters/prop_adapters.h"
#include "world/factory_adapters/switch_adapters.h"

namespace tal {

using entity_create_function = boost::function<entity_pointer(const Ostrel::EntityData&, entity_factory_data&)>;

// Fits adapters with different parameter lists to one signature. The adapter and the extra
// arguments are copied into the function, and only the makers are held by reference. For example,
// binding juicer_adapter with 1 gives a function that calls juicer_adapter(makers, node, services,
// 1); with no extra arguments the pack is empty and the call ends at services.
template <class Makers, class Adapter, class... Bound>
entity_create_function bind_adapter(Makers& makers, Adapter adapter, Bound... bound)
{
    return [&makers, adapter, bound...](const Ostrel::EntityData& node, entity_factory_data& services) {
        return adapter(makers, node, services, bound...);
    };
}

// `requires` asks only whether the member can be named, not whether its signature fits; a wrong
// signature shows up as a compile error inside the adapter. `if constexpr` is needed because a
// discarded branch in a template is not instantiated. With a plain `if`, every adapter would have
// to compile even for makers that lack its function. The quoted names belong to level data, so
// their uneven spacing, as in "DeathZone" and "Trigger Zone", has to stay.
template <class Factory, class Makers>
void register_entity_factories(Factory& factory, Makers& makers)
{
    if constexpr (requires { makers.make_rigid; })
        factory.register_type("Rigid", bind_adapter(makers, rigid_adapter<Makers>));
    if constexpr (requires { makers.make_animated; }) {
        factory.register_type("Animated", bind_adapter(makers, animated_adapter<Makers>));
        // No maker with the pinata's name is tested for; the class depends on make_animated alone.
        factory.register_type("Pinata", bind_adapter(makers, pinata_adapter<Makers>));
    }
    if constexpr (requires { makers.make_toggle; })
        factory.register_type("Toggle", bind_adapter(makers, toggle_adapter<Makers>));
    if constexpr (requires { makers.make_checkpoint; })
        factory.register_type("Checkpoint", bind_adapter(makers, checkpoint_adapter<Makers>));
    if constexpr (requires { makers.make_tutorial_point; })
        factory.register_type("Tutorial Point", bind_adapter(makers, tutorial_point_adapter<Makers>));
    if constexpr (requires { makers.make_trigger_zone; })
        factory.register_type("Trigger Zone", bind_adapter(makers, trigger_zone_adapter<Makers>));
    if constexpr (requires { makers.make_death_zone; })
        factory.register_type("DeathZone", bind_adapter(makers, death_zone_adapter<Makers>));
    if constexpr (requires { makers.make_rotating_bridge; })
        factory.register_type("RotatingBridge", bind_adapter(makers, rotating_bridge_adapter<Makers>));
    if constexpr (requires { makers.make_escalator; })
        factory.register_type("Escalator", bind_adapter(makers, escalator_adapter<Makers>));
    if constexpr (requires { makers.make_tire_pile; })
        factory.register_type("Tire Pile", bind_adapter(makers, tire_pile_adapter<Makers>));
    if constexpr (requires { makers.make_anvil_cloud; })
        factory.register_type("Anvil Cloud", bind_adapter(makers, anvil_cloud_adapter<Makers>));
    if constexpr (requires { makers.make_juicer; }) {
        // One adapter serves several classes, and the bound number tells it which one it is
        // making: 1 here, 0 for "Red Juicer" and 2 for "Skull" further down.
        factory.register_type("Purple Juicer", bind_adapter(makers, juicer_adapter<Makers>, 1));
        factory.register_type("Red Juicer", bind_adapter(makers, juicer_adapter<Makers>, 0));
    }
    if constexpr (requires { makers.make_fan; })
        factory.register_type("Fan", bind_adapter(makers, fan_adapter<Makers>));
    if constexpr (requires { makers.make_shrinker; })
        factory.register_type("Shrinker", bind_adapter(makers, shrinker_adapter<Makers>));
    // One node of this class makes both ends of a duct, so the node it names as its parent needs
    // no "Air Duct" entry of its own for the duct to exist.
    if constexpr (requires { makers.make_air_duct; })
        factory.register_type("Air Duct", bind_adapter(makers, air_duct_adapter<Makers>));
    if constexpr (requires { makers.make_gorvane_head; })
        factory.register_type("Gorvane Head", bind_adapter(makers, gorvane_head_adapter<Makers>));
    if constexpr (requires { makers.make_cheese_chomper; })
        factory.register_type("Cheese Chomper", bind_adapter(makers, cheese_chomper_adapter<Makers>));
    if constexpr (requires { makers.make_boss_alien_device; })
        factory.register_type("Boss Alien Device", bind_adapter(makers, boss_alien_device_adapter<Makers>));
    if constexpr (requires { makers.make_boss_banshee; })
        factory.register_type("Boss Banshee", bind_adapter(makers, boss_banshee_adapter<Makers>));
    if constexpr (requires { makers.make_boss_gorvane_banshee; })
        factory.register_type("Boss Gorvane Banshee", bind_adapter(makers, boss_gorvane_banshee_adapter<Makers>));
    if constexpr (requires { makers.make_boss_giant_robot; })
        factory.register_type("Boss Giant Robot", bind_adapter(makers, boss_giant_robot_adapter<Makers>));
    if constexpr (requires { makers.make_boss_pizza_oven; })
        factory.register_type("Boss Pizza Oven", bind_adapter(makers, boss_pizza_oven_adapter<Makers>));
    if constexpr (requires { makers.make_homing; })
        factory.register_type("Vacuum", bind_adapter(makers, vacuum_adapter<Makers>));
    if constexpr (requires { makers.make_static_coin; })
        factory.register_type("Coin", bind_adapter(makers, coin_adapter<Makers>));
    // Tested by place_coins_along_spline, not make_static_coin, so makers may offer placed coins
    // without splines or the reverse.
    if constexpr (requires { makers.place_coins_along_spline; })
        factory.register_type("CoinSpline", bind_adapter(makers, coin_spline_adapter<Makers>));
    // The same test and adapter as "Coin". It stands apart because "CoinSpline" comes between
    // them, and merging the two would change the order of registration.
    if constexpr (requires { makers.make_static_coin; })
        factory.register_type("Pickup", bind_adapter(makers, coin_adapter<Makers>));
    if constexpr (requires { makers.make_toaster; })
        factory.register_type("Toaster", bind_adapter(makers, toaster_adapter<Makers>));
    if constexpr (requires { makers.make_agent; }) {
        // Both classes use agent_adapter and differ only in the bound number, 0 for "Agent" and 1
        // for "Cop".
        factory.register_type("Agent", bind_adapter(makers, agent_adapter<Makers>, 0));
        factory.register_type("Cop", bind_adapter(makers, agent_adapter<Makers>, 1));
    }
    if constexpr (requires { makers.make_robot; })
        factory.register_type("Robot", bind_adapter(makers, robot_adapter<Makers>));
    // Kept away from the other two juicer classes to hold its place in the order.
    if constexpr (requires { makers.make_juicer; })
        factory.register_type("Skull", bind_adapter(makers, juicer_adapter<Makers>, 2));
    if constexpr (requires { makers.make_ghost; })
        factory.register_type("Ghost", bind_adapter(makers, ghost_adapter<Makers>));
    // Only make_emitter is tested, but the adapter also calls make_particle_emitter. Makers that
    // have the first without the second fail to compile instead of skipping the class.
    if constexpr (requires { makers.make_emitter; })
        factory.register_type("Emitter", bind_adapter(makers, emitter_adapter<Makers>));
    if constexpr (requires { makers.make_cannon_rider; })
        factory.register_type("Cannon Rider", bind_adapter(makers, cannon_rider_adapter<Makers>));
    if constexpr (requires { makers.make_item_pickup; })
        factory.register_type("Item Pickup", bind_adapter(makers, item_pickup_adapter<Makers>));
    if constexpr (requires { makers.make_camera_control_sphere; })
        factory.register_type("Camera Control Sphere", bind_adapter(makers, camera_control_sphere_adapter<Makers>));
    if constexpr (requires { makers.make_sound_source; })
        factory.register_type("Sound Source", bind_adapter(makers, sound_source_adapter<Makers>));
    // A new class needs its own test and entry in this table as well as a line in the makers; the
    // member alone registers nothing.
    if constexpr (requires { makers.make_pirate_cannon; })
        factory.register_type("Pirate Cannon", bind_adapter(makers, pirate_cannon_adapter<Makers>));
}

}  // namespace tal
