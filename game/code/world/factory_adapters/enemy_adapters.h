/*
 * Turns enemy and boss nodes into live entities in a common sequence: fetch services into locals,
 * read transforms from the node, create, hand over to the owner, subscribe to events and register
 * with the locality control. Services are fetched in separate statements because C++ leaves the
 * order of calls within an argument list open. The robot, ghost, cannon rider and gorvane head
 * also die on "kill_all_enemies"; the other adapters subscribe to no such event. Bosses take
 * further places from named markers, and two of them receive a collision body. Each adapter
 * returns its entity as an untyped pointer that shares ownership.
 */
#pragma once
// The adapters of the enemies and bosses: each reads its node, calls its entity's create function
// from `makers`, and ties the new entity into the level. An id is taken just before each create
// call, so that ids follow the order in which entities are made.

#include <type_traits>
#include <vector>

#include "Win/Os/Trace.h"
#include "world/entity/cast_base.h"
#include "world/factory_adapters/adapter_wiring.h"
#include "world/factory_adapters/node_readings.h"

namespace tal {

// Firing "kill_all_enemies" removes the enemy from its owner.
template <class Enemy>
void subscribe_enemy_death(entity_factory_data& services, const boost::shared_ptr<Enemy>& enemy)
{
    // Naming mortal::die, not a member of Enemy, means that any type derived from mortal can be
    // passed. The subscription binds a plain pointer and is tied to the enemy's life, so it does
    // not keep the enemy alive.
    subscribe(services, "kill_all_enemies", enemy, &mortal::die);
}

// The variant is passed on unread, so its meaning and valid range are set by make_agent. The
// player's target is fetched once, here, and handed to the agent. No looping sound is attached,
// unlike for the chomper, juicer and vacuum.
template <class Makers>
entity_pointer agent_adapter(Makers& makers, const Ostrel::EntityData& node, entity_factory_data& services, int variant)
{
    const auto handler = services.animation_events_handler();
    const auto target = services.player_target();
    const Ostrel::Xfm<3, float> transform = get_node_transform(node);
    const auto agent = makers.make_agent(handler, services.next_id(), transform, target, variant);
    give_to_owner(services, agent);
    register_local(services, agent);
    makers.bind_model(services.uv_scroll(), agent);
    return agent;
}

// The chomper is given neither a target nor a route: its transform is all that it takes from the
// node.
template <class Makers>
entity_pointer cheese_chomper_adapter(Makers& makers, const Ostrel::EntityData& node, entity_factory_data& services)
{
    const auto handler = services.animation_events_handler();
    const Ostrel::Xfm<3, float> transform = get_node_transform(node);
    const auto chomper = makers.make_cheese_chomper(handler, services.next_id(), transform);
    give_to_owner(services, chomper);
    // The numbers are near distance 1, far distance 5, full volume and priority fraction 0.5. The
    // returned source can be ignored because the owner already keeps it.
    attach_looping_sound(makers, services, chomper, "enemy_cheese_chomper_move", 1.0f, 5.0f, 1.0f, 0.5f);
    register_local(services, chomper);
    return chomper;
}

// Variant 0 red, 1 purple, 2 skull.
template <class Makers>
entity_pointer juicer_adapter(Makers& makers, const Ostrel::EntityData& node, entity_factory_data& services,
                              int variant)
{
    const auto handler = services.animation_events_handler();
    // The immediate call limits the route's life: this adapter's reference to the spline is
    // released as soon as the juicer exists, before the sound and registration steps. No transform
    // is passed, so the route is the only placement the juicer gets from its node.
    const auto juicer = [&] {
        const Ostrel::Reference<Ostrel::Spline> route = services.parent_route(node);
        return makers.make_juicer(handler, services.next_id(), variant, route);
    }();
    give_to_owner(services, juicer);
    // Only variant 2, the skull, has its own sound; every other value, including one outside 0 to
    // 2, gets the juicer sound.
    attach_looping_sound(makers, services, juicer, variant == 2 ? "enemy_chatteringskull_move" : "Enemy_Juicer_Move",
                         1.0f, 5.0f, 1.0f, 0.5f);
    register_local(services, juicer);
    return juicer;
}

// The entity made here is a spawner, and it is the spawner that is owned, registered, given the
// sound and returned. The chaser comes from the spawner itself.
template <class Makers>
entity_pointer vacuum_adapter(Makers& makers, const Ostrel::EntityData& node, entity_factory_data& services)
{
    const auto handler = services.animation_events_handler();
    const auto target = services.player_target();
    const Ostrel::Xfm<3, float> transform = get_node_transform(node);
    const auto spawner = makers.make_homing(handler, services.next_id(), transform, target);
    give_to_owner(services, spawner);
    // Called during creation, so a chaser is asked for at once and not on a later event; the owner
    // already holds the spawner by then.
    spawner->spawn_chaser();
    register_local(services, spawner);
    // The far distance is 10 here, twice that of the chomper and juicer; the other sound settings
    // are the same.
    attach_looping_sound(makers, services, spawner, "Enemy_Vacuum_Move", 1.0f, 10.0f, 1.0f, 0.5f);
    return spawner;
}

// The robot and the ghost: made at the node with the player as target, ended by "kill_all_enemies".
template <class Make>
entity_pointer chasing_enemy(const Ostrel::EntityData& node, entity_factory_data& services, const Make& make)
{
    const auto handler = services.animation_events_handler();
    const auto target = services.player_target();
    const Ostrel::Xfm<3, float> transform = get_node_transform(node);
    // `make` must accept exactly these four arguments in this order and return a boost::shared_ptr
    // to a type derived from mortal, since the death subscription below needs it.
    const auto enemy = make(handler, services.next_id(), transform, target);
    give_to_owner(services, enemy);
    register_local(services, enemy);
    subscribe_enemy_death(services, enemy);
    return enemy;
}

// The lambda forwards whatever chasing_enemy passes, so the argument list is written in one place.
// It captures `makers` by reference, which is enough because it is called before this function
// returns.
template <class Makers>
entity_pointer robot_adapter(Makers& makers, const Ostrel::EntityData& node, entity_factory_data& services)
{
    return chasing_enemy(node, services, [&](const auto&... arguments) { return makers.make_robot(arguments...); });
}

// Differs from the robot only in the create function: a change to chasing_enemy affects both.
template <class Makers>
entity_pointer ghost_adapter(Makers& makers, const Ostrel::EntityData& node, entity_factory_data& services)
{
    return chasing_enemy(node, services, [&](const auto&... arguments) { return makers.make_ghost(arguments...); });
}

// The rider's own id is the later of its two; the earlier one is for its shots.
template <class Makers>
entity_pointer cannon_rider_adapter(Makers& makers, const Ostrel::EntityData& node, entity_factory_data& services)
{
    const auto handler = services.animation_events_handler();
    const auto target = services.player_target();
    const Ostrel::Xfm<3, float> transform = get_node_transform(node);
    // Two statements fix which id comes first; two next_id() calls in the argument list could run
    // in either order. If the next id is 7, the shots get 7 and the rider 8, although the rider's
    // is passed first.
    const int shot_id = services.next_id();
    const int rider_id = services.next_id();
    const auto rider = makers.make_cannon_rider(handler, rider_id, shot_id, transform, target);
    give_to_owner(services, rider);
    register_local(services, rider);
    subscribe_enemy_death(services, rider);
    return rider;
}

// The head's spawn points: its chain of "Reference Node" parents, nearest first, then its own
// transform. A parent the level lacks ends the chain, and so does a chain longer than the scene,
// which can only be a loop.
std::vector<Ostrel::Xfm<3, float>> gorvane_head_path(const Ostrel::EntityData& node, entity_factory_data& services);

template <class Makers>
entity_pointer gorvane_head_adapter(Makers& makers, const Ostrel::EntityData& node, entity_factory_data& services)
{
    const auto handler = services.animation_events_handler();
    const auto target = services.player_target();
    // The vector lives only until this adapter returns, and the create function gets a bare
    // pointer into it with a count. That pointer must not be kept past this function. A head under
    // two "Reference Node" parents passes a count of 3, its own transform being the last.
    const std::vector<Ostrel::Xfm<3, float>> path = gorvane_head_path(node, services);
    const auto head =
        makers.make_gorvane_head(handler, services.next_id(), path.data(), static_cast<int>(path.size()), target);
    give_to_owner(services, head);
    register_local(services, head);
    subscribe_enemy_death(services, head);
    return head;
}

// The bosses' shared body: the node's collision, routed into the boss, when the node has shapes.
// A boss without one has nothing to play or to be hit on: it stays idle.
template <class Makers, class Boss>
void attach_boss_body(Makers& makers, const Ostrel::EntityData& node, entity_factory_data& services,
                      const boost::shared_ptr<Boss>& boss)
{
    // The boss is passed as a plain cast_base pointer, so the collision does not own it through
    // this argument. Boss must derive from cast_base and offer attach_body. A missing body is
    // traced and not treated as an error, so the calling adapter carries on and still registers
    // the boss.
    if (const auto collision = makers.build_node_collision(node, services, static_cast<cast_base*>(boss.get())))
        boss->attach_body(collision, get_node_transform(node));
    else
        Ostrel::Trace("Boss node \"%s\" has no collision body: the boss stays idle", get_node_name(node));
}

// The oven is placed by position alone, while the other bosses are created with the node's full
// transform. Its body, when there is one, still receives the full transform.
template <class Makers>
entity_pointer boss_pizza_oven_adapter(Makers& makers, const Ostrel::EntityData& node, entity_factory_data& services)
{
    const auto handler = services.animation_events_handler();
    const auto avatar = services.player_avatar();
    const auto events = services.event_system();
    const auto sound = services.sound_engine();
    const auto particles = services.particle_system();
    const auto pickups = services.pickup_space();
    // The lambda confines the three spline references to the create call, so this adapter lets go
    // of them before the body is attached. The routes are looked up by fixed names, without the
    // node, whereas the markers are looked up with it.
    const auto oven = [&] {
        const Ostrel::Reference<Ostrel::Spline> first = services.route("Spline1");
        const Ostrel::Reference<Ostrel::Spline> second = services.route("Spline2");
        const Ostrel::Reference<Ostrel::Spline> third = services.route("Spline3");
        const Ostrel::Xfm<3, float> camera_centre = marker_transform(services, node, "Camera_Center");
        const Ostrel::Xfm<3, float> waypoint = marker_transform(services, node, "Waypoint");
        const Ostrel::Matrix<1, 3, float> position = get_node_position(node);
        return makers.make_boss_pizza_oven(handler, services.next_id(), avatar, position, events, first, second, third,
                                           camera_centre, waypoint, sound, particles, pickups);
    }();
    attach_boss_body(makers, node, services, oven);
    give_to_owner(services, oven);
    // The oven is created without being started; start runs on each firing of "Start Pizza".
    subscribe(services, "Start Pizza", oven, &std::remove_cvref_t<decltype(*oven)>::start);
    register_local(services, oven);
    return oven;
}

// No collision body is attached here, so a node's shapes have no effect through this adapter. Two
// events reach the device: one starts it and the other reports the shrink machine.
template <class Makers>
entity_pointer boss_alien_device_adapter(Makers& makers, const Ostrel::EntityData& node, entity_factory_data& services)
{
    const auto handler = services.animation_events_handler();
    const auto avatar = services.player_avatar();
    const auto events = services.event_system();
    const auto particles = services.particle_system();
    const auto pickups = services.pickup_space();
    const Ostrel::Xfm<3, float> transform = get_node_transform(node);
    // These five transforms are read once, now. They are passed by position and share one type, so
    // the compiler would not notice two of them swapped.
    const Ostrel::Xfm<3, float> first_spawner = marker_transform(services, node, "FBI_Spawner_1");
    const Ostrel::Xfm<3, float> second_spawner = marker_transform(services, node, "FBI_Spawner_2");
    const Ostrel::Xfm<3, float> launcher = marker_transform(services, node, "Missile_Launcher_Xfm");
    const Ostrel::Xfm<3, float> camera_centre = marker_transform(services, node, "Camera_Center");
    const Ostrel::Xfm<3, float> waypoint = marker_transform(services, node, "Waypoint");
    const auto device =
        makers.make_boss_alien_device(handler, services.next_id(), avatar, transform, events, first_spawner,
                                      second_spawner, launcher, camera_centre, waypoint, particles, pickups);
    using device_type = std::remove_cvref_t<decltype(*device)>;
    give_to_owner(services, device);
    subscribe(services, "Start Alien", device, &device_type::start);
    subscribe(services, "Shrink machine", device, &device_type::on_shrink_machine);
    register_local(services, device);
    return device;
}

// A start event that the boss answers with nothing: the level may fire it, and it changes nothing.
template <class Boss>
void subscribe_idle_start(entity_factory_data& services, const char* text, const boost::shared_ptr<Boss>& boss)
{
    // Calls subscribe_level_event directly because there is no member operation to bind. The boss
    // is passed only to tie the subscription to its life, and the handler never touches it.
    subscribe_level_event(
        *services.event_system(), event(text), [](const event_subscription&) {}, boss);
}

template <class Makers>
entity_pointer boss_banshee_adapter(Makers& makers, const Ostrel::EntityData& node, entity_factory_data& services)
{
    const auto handler = services.animation_events_handler();
    const auto avatar = services.player_avatar();
    const auto events = services.event_system();
    const auto pickups = services.pickup_space();
    const Ostrel::Xfm<3, float> transform = get_node_transform(node);
    const Ostrel::Xfm<3, float> camera_centre = marker_transform(services, node, "Camera_Center");
    const auto banshee =
        makers.make_boss_banshee(handler, services.next_id(), avatar, transform, events, pickups, camera_centre);
    using banshee_type = std::remove_cvref_t<decltype(*banshee)>;
    give_to_owner(services, banshee);
    subscribe_idle_start(services, "Start Banshee", banshee);
    // The start event does nothing, so these two subscriptions are the only level events through
    // which this adapter drives the banshee.
    subscribe(services, "GLOBAL_Trap Banshee", banshee, &banshee_type::trap);
    subscribe(services, "GLOBAL_Cannon_Closed", banshee, &banshee_type::on_cannon_closed);
    register_local(services, banshee);
    return banshee;
}

template <class Makers>
entity_pointer boss_giant_robot_adapter(Makers& makers, const Ostrel::EntityData& node, entity_factory_data& services)
{
    const auto handler = services.animation_events_handler();
    const auto avatar = services.player_avatar();
    const auto events = services.event_system();
    const auto scroll = services.uv_scroll();
    const auto sound = services.sound_engine();
    const auto pickups = services.pickup_space();
    const Ostrel::Xfm<3, float> transform = get_node_transform(node);
    // Braced initialisers run from left to right, so the markers are read in the order 1 to 6.
    // That order matters again in the create call, where spawns[0] stands for "Robot_Spawn_1" and
    // spawns[5] for "Robot_Spawn_6".
    const Ostrel::Xfm<3, float> spawns[] = {
        marker_transform(services, node, "Robot_Spawn_1"), marker_transform(services, node, "Robot_Spawn_2"),
        marker_transform(services, node, "Robot_Spawn_3"), marker_transform(services, node, "Robot_Spawn_4"),
        marker_transform(services, node, "Robot_Spawn_5"), marker_transform(services, node, "Robot_Spawn_6")};
    const Ostrel::Xfm<3, float> camera_centre = marker_transform(services, node, "Camera_Center");
    const Ostrel::Xfm<3, float> waypoint = marker_transform(services, node, "Waypoint");
    const auto robot = makers.make_boss_giant_robot(handler, services.next_id(), avatar, transform, events, spawns[0],
                                                    spawns[1], spawns[2], spawns[3], spawns[4], spawns[5], scroll,
                                                    camera_centre, waypoint, sound, pickups);
    // The body is attached before the start event is subscribed, so the robot already has it, if
    // the node has shapes, when the event can first reach it.
    attach_boss_body(makers, node, services, robot);
    give_to_owner(services, robot);
    subscribe(services, "Start Giant Robot", robot, &std::remove_cvref_t<decltype(*robot)>::start);
    // The source is kept in a local, unlike the other looping sounds here, because the beam events
    // below need it. Near and far distance are both 100.
    const auto laser =
        attach_looping_sound(makers, services, robot, "boss_robot_laser_loop", 100.0f, 100.0f, 1.0f, 0.5f);
    using laser_type = std::remove_cvref_t<decltype(*laser)>;
    // These subscriptions are tied to the sound source, not to the robot. They come on top of the
    // two global pause subscriptions that attach_looping_sound makes, so four events act on this
    // one source.
    subscribe(services, "GLOBAL_Beam_End", laser, &laser_type::pause);
    subscribe(services, "GLOBAL_Beam_Start", laser, &laser_type::resume);
    register_local(services, robot);
    return robot;
}

template <class Makers>
entity_pointer boss_gorvane_banshee_adapter(Makers& makers, const Ostrel::EntityData& node,
                                            entity_factory_data& services)
{
    const auto handler = services.animation_events_handler();
    const auto avatar = services.player_avatar();
    const auto events = services.event_system();
    const auto pickups = services.pickup_space();
    const Ostrel::Xfm<3, float> transform = get_node_transform(node);
    // Index 0 holds "CrystalTotem001" and index 3 "CrystalTotem004"; the create call spells them
    // out in that order.
    const Ostrel::Xfm<3, float> totems[] = {
        marker_transform(services, node, "CrystalTotem001"), marker_transform(services, node, "CrystalTotem002"),
        marker_transform(services, node, "CrystalTotem003"), marker_transform(services, node, "CrystalTotem004")};
    const Ostrel::Xfm<3, float> banshee_spawn = marker_transform(services, node, "Banshee_Spawn");
    const Ostrel::Xfm<3, float> gorvane_spawn = marker_transform(services, node, "Gorvane_Spawn");
    const Ostrel::Xfm<3, float> camera_centre = marker_transform(services, node, "Camera_Center");
    const auto boss =
        makers.make_boss_gorvane_banshee(services.next_id(), avatar, transform, events, totems[0], totems[1], totems[2],
                                         totems[3], banshee_spawn, gorvane_spawn, camera_centre, pickups, handler);
    give_to_owner(services, boss);
    // With only this idle subscription, no level event subscribed here changes the boss; it has
    // the event system itself from the create call.
    subscribe_idle_start(services, "Start Gorvane Banshee", boss);
    register_local(services, boss);
    return boss;
}

}  // namespace tal
