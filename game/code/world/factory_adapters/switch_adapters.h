/*
 * Turns a node's properties into a live entity and connects it to the level in both directions.
 * Outward, emit_callback makes a callback from an event text, and the entity gets it either in its
 * create call or through a setter. Inward, subscribe ties an event text to a member function of
 * the entity. The adapters are templates over `makers`, so they work with whatever pointer types
 * its create functions return. Entity creation comes first because the callbacks, the collision
 * and the ownership calls need the finished object; the pointer is then returned to the caller.
 */
#pragma once
// The adapters of the switches, zones, bridges and hazards: each reads its node, calls its entity's
// create function from `makers`, wires the entity's callbacks to level events, and ties it into the
// level.

#include <cmath>
#include <cstring>
#include <type_traits>

#include "services/re/name.h"
#include "world/entity/cast_base.h"
#include "world/factory_adapters/adapter_wiring.h"
#include "world/factory_adapters/node_readings.h"
#include "world/factory_adapters/rewards.h"
#include "world/objectives/objectives.h"

namespace tal {

// A checkpoint d "parentNodeName" links deep is objective d - 1 until it is reached; the respawn
// point, its pivot, is where the player is sent.
template <class Makers>
entity_pointer checkpoint_adapter(Makers& makers, const Ostrel::EntityData& node, entity_factory_data& services)
{
    const Ostrel::Xfm<3, float> transform = get_node_transform(node);
    const Ostrel::Xfm<3, float> respawn = get_node_pivot(node);
    const re::name name(get_node_name(node));
    const Ostrel::Reference<Ostrel::Solid::Shape> shape = get_collision_shape(node);
    const auto checkpoint = makers.make_checkpoint(services.next_id(), transform, respawn, shape, name);
    give_to_owner(services, checkpoint);
    register_local(services, checkpoint);
    // A depth of 0 means the node has no parent links and sets no objective. The test also keeps
    // depth - 1 from wrapping to a huge unsigned index. A checkpoint three links deep sets
    // objective 2.
    if (const int depth = makers.count_parent_nodes(node, services); depth > 0) {
        const boost::shared_ptr<objectives> goals = services.objectives();
        const Ostrel::Matrix<1, 3, float> goal = respawn.t;
        goals->set(static_cast<unsigned int>(depth - 1), goal);
        // The callback holds its own pointer to the objectives and a copy of the goal, so it does
        // not depend on this function's locals. The objective is taken out by its position, not by
        // the index it was set under, so the value must be the same one that was passed to set.
        checkpoint->add_on_reached([goals, goal] { goals->remove(goal); });
    }
    return checkpoint;
}

// Fires its "Event" once, on the first touch.
template <class Makers>
entity_pointer trigger_zone_adapter(Makers& makers, const Ostrel::EntityData& node, entity_factory_data& services)
{
    // The event callback goes in with the create call, so the zone has it from the start and needs
    // no setter afterwards.
    const auto zone = makers.make_trigger_zone(get_node_transform(node), get_collision_shape(node),
                                               emit_callback(services, get_string_property(node, "Event")));
    give_to_owner(services, zone);
    register_local(services, zone);
    return zone;
}

// The bounce value is fixed at creation, while the event is optional: a node that names none
// leaves the pile's callback unset.
template <class Makers>
entity_pointer tire_pile_adapter(Makers& makers, const Ostrel::EntityData& node, entity_factory_data& services)
{
    const auto pile =
        makers.make_tire_pile(get_node_transform(node), get_collision_shape(node), get_float_property(node, "Bounce"));
    // The text is dereferenced at once, so this relies on get_string_property giving an empty
    // string, not null, when there is nothing to emit. The bridge and toggle adapters rely on the
    // same.
    if (const char* text = get_string_property(node, "When bounced, emit"); *text != '\0')
        pile->set_on_bounced(emit_callback(services, text));
    give_to_owner(services, pile);
    register_local(services, pile);
    return pile;
}

// The machine freezes the player as it starts and shrinks or grows it when done.
template <class Makers>
entity_pointer shrinker_adapter(Makers& makers, const Ostrel::EntityData& node, entity_factory_data& services)
{
    const auto shrinker = makers.make_shrinker(services.animation_events_handler(), get_node_transform(node));
    // Both event names are fixed here, not read from the node, so every machine in a level fires
    // the same two. Renaming one means changing whatever listens for it as well.
    shrinker->set_on_activation_end(emit_callback(services, "Shrink machine"));
    shrinker->set_on_activation_start(emit_callback(services, "Freeze"));
    give_to_owner(services, shrinker);
    register_local(services, shrinker);
    return shrinker;
}

template <class Makers>
entity_pointer camera_control_sphere_adapter(Makers& makers, const Ostrel::EntityData& node,
                                             entity_factory_data& services)
{
    // Only the exact text "Zoom in" selects the zoom-in pair; any other text, an empty or
    // differently cased one included, gives zoom out. Enter and exit both follow this one flag, so
    // the two events always match.
    const bool zoom_in = std::strcmp(get_string_property(node, "Camera type"), "Zoom in") == 0;
    const boost::function<void()> on_enter =
        emit_callback(services, zoom_in ? "CAMERA_EnterZoomIn" : "CAMERA_EnterZoomOut");
    const boost::function<void()> on_exit =
        emit_callback(services, zoom_in ? "CAMERA_ExitZoomIn" : "CAMERA_ExitZoomOut");
    const auto target = services.player_target();
    const float(&first_row)[3] = get_node_transform_scaled(node).basis.m[0];
    // The radius is the length of the first row of the scaled basis; a row of (0, 3, 4) gives 5.
    // The other two rows are not looked at, so a node scaled unevenly still gets a round zone
    // sized by that one row.
    const float radius =
        std::sqrt(first_row[0] * first_row[0] + first_row[1] * first_row[1] + first_row[2] * first_row[2]);
    const auto sphere = makers.make_camera_control_sphere(get_bool_property(node, "First time only"), target,
                                                          get_node_position(node), radius, on_enter, on_exit);
    give_to_owner(services, sphere);
    register_local(services, sphere);
    return sphere;
}

// Always active, so never registered with the locality control. Water splashes.
template <class Makers>
entity_pointer death_zone_adapter(Makers& makers, const Ostrel::EntityData& node, entity_factory_data& services)
{
    // The kind is used twice: the zone receives it at creation, and the test below compares it to
    // decide on the splash.
    const char* kind = get_string_property(node, "Death Type");
    Ostrel::Reference<Ostrel::ProcessSpace>& process_space = services.process_space();
    Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space = services.trigger_space();
    const Ostrel::Reference<Ostrel::Solid::Shape> shape = get_collision_shape(node);
    const Ostrel::Xfm<3, float> transform = get_node_transform(node);
    const auto zone = makers.make_death_zone(services.next_id(), transform, kind, trigger_space, shape, process_space);
    if (std::strcmp(kind, "Water") == 0)
        zone->set_on_contact([&makers, &services](const Ostrel::Xfm<3, float>& touching) {
            // Makers and services are captured by reference, so both must outlive the zone's last
            // contact. The result of the splash is handed back to the zone.
            return play_splash_effect(makers, services, touching);
        });
    give_to_owner(services, zone);
    return zone;
}

template <class Makers>
entity_pointer anvil_cloud_adapter(Makers& makers, const Ostrel::EntityData& node, entity_factory_data& services)
{
    const auto target = services.player_target();
    const Ostrel::Reference<Ostrel::Solid::Shape> shape = get_collision_shape(node);
    const auto handler = services.animation_events_handler();
    const char* fall_type = get_string_property(node, "Fall Type");
    const Ostrel::Xfm<3, float> transform = get_node_transform(node);
    const float region_size = get_float_property(node, "Anvil Region Size");
    const auto cloud =
        makers.make_anvil_cloud(handler, services.next_id(), region_size, transform, shape, target, fall_type);
    using cloud_type = std::remove_cvref_t<decltype(*cloud)>;
    // The member pointers need the entity's class, which is deduced from what make_anvil_cloud
    // returned. These two event names come from the node, while the boss event below is fixed, so
    // every cloud answers to it.
    subscribe(services, get_string_property(node, "Enable"), cloud, &cloud_type::enable);
    subscribe(services, get_string_property(node, "Disable"), cloud, &cloud_type::disable);
    subscribe(services, "Enable Boss Cloud", cloud, &cloud_type::enable_boss_cloud);
    const auto sound = services.sound_engine();
    // The sound engine pointer is copied into the callback, but makers is held by reference and
    // must still exist whenever an anvil falls.
    cloud->set_fall_sound([&makers, sound] { makers.play_sound(sound.get(), "Anvil_Fall.wave"); });
    give_to_owner(services, cloud);
    register_local(services, cloud);
    return cloud;
}

template <class Makers>
entity_pointer rotating_bridge_adapter(Makers& makers, const Ostrel::EntityData& node, entity_factory_data& services)
{
    Ostrel::Reference<Ostrel::ProcessSpace>& process_space = services.process_space();
    const auto handler = services.animation_events_handler();
    const Ostrel::Xfm<3, float> transform = get_node_transform(node);
    const auto bridge = makers.make_rotating_bridge(handler, services.next_id(), transform, process_space);
    using bridge_type = std::remove_cvref_t<decltype(*bridge)>;
    // The collision is built with a pointer to the bridge as its cast_base, so the bridge has to
    // exist first and the body is attached afterwards. When no body results, the bridge is left
    // without one.
    if (const auto body = makers.build_node_collision(node, services, static_cast<cast_base*>(bridge.get())))
        bridge->attach_body(body);
    if (const char* text = get_string_property(node, "When start moving, emit"); *text != '\0')
        bridge->set_on_start_moving(emit_callback(services, text));
    if (const char* text = get_string_property(node, "When stop moving, emit"); *text != '\0')
        bridge->set_on_stop_moving(emit_callback(services, text));
    // The two spaces before "on" are part of the property's name. Tidying them up would ask the
    // node for a different property.
    if (const char* text = get_string_property(node, "When acted  on, emit"); *text != '\0')
        bridge->set_on_acted_on(emit_callback(services, text));
    // Each turn has its own event text, so the data can drive the four independently.
    subscribe(services, get_string_property(node, "Goto +90"), bridge, &bridge_type::turn_plus_90);
    subscribe(services, get_string_property(node, "Goto -90"), bridge, &bridge_type::turn_minus_90);
    subscribe(services, get_string_property(node, "Goto +180"), bridge, &bridge_type::turn_plus_180);
    subscribe(services, get_string_property(node, "Goto -180"), bridge, &bridge_type::turn_minus_180);
    give_to_owner(services, bridge);
    register_local(services, bridge);
    return bridge;
}

// Models whose toggles re-apply their pose every frame.
bool refreshes_toggle_pose(const char* model_name);

template <class Makers>
entity_pointer toggle_adapter(Makers& makers, const Ostrel::EntityData& node, entity_factory_data& services)
{
    // The parent route is looked up only when the node asks to follow it; otherwise the toggle is
    // created with a null route.
    const Ostrel::Reference<Ostrel::Spline> route =
        get_bool_property(node, "Follow (parent) spline") ? services.parent_route(node) : nullptr;
    const Ostrel::Reference<Ostrel::Resource> model = get_model_by_name(node);
    Ostrel::Reference<Ostrel::ProcessSpace>& process_space = services.process_space();
    const auto handler = services.animation_events_handler();
    // Two options packed as bits: 1 for turning on the parent spline, 2 for dynamic VFX. Both
    // together give 3, neither gives 0.
    const int flags =
        (get_bool_property(node, "Turn on (parent) spline") ? 1 : 0) | (get_bool_property(node, "Dynamic VFX") ? 2 : 0);
    // Hit and weapon are read ahead of the other trigger options because they are used twice: by
    // the create call and in the trigger mask below.
    const bool on_hit = get_bool_property(node, "Toggle on Hit");
    const bool on_weapon = get_bool_property(node, "Toggle on Weapon");
    const char* off_animation = get_string_property(node, "Off animation name");
    const char* on_animation = get_string_property(node, "On animation name");
    const Ostrel::Xfm<3, float> transform = get_node_transform(node);
    const auto toggle = makers.make_toggle(handler, services.next_id(), transform, process_space, model, on_animation,
                                           off_animation, route, flags, on_hit, on_weapon);
    using toggle_type = std::remove_cvref_t<decltype(*toggle)>;
    attach_node_looping_sound(makers, node, services, toggle);
    // The test uses the node's "Model name" text, not the model resource fetched above.
    if (refreshes_toggle_pose(get_string_property(node, "Model name")))
        toggle->set_pose_refresh();
    // The trigger hangs on the collision, so without one the touch, action and hit type properties
    // are not even read.
    if (const auto collision = makers.build_node_collision(node, services, static_cast<cast_base*>(toggle.get()))) {
        // Touch is bit 2, action is bit 4, and hit and weapon share bit 8. Touch with weapon gives
        // 10; hit and weapon together still give 8, and which of them was set is known only from
        // the create call.
        const int mask = (get_bool_property(node, "Toggle on Touch") ? 2 : 0) |
                         (get_bool_property(node, "Toggle on Action") ? 4 : 0) | (on_hit || on_weapon ? 8 : 0);
        toggle->set_trigger(collision, get_string_property(node, "Hit type"), mask);
    }
    // A time that is_given_time turns down is not passed on, so the toggle keeps the animation
    // time it was created with.
    if (const float seconds = get_float_property(node, "Animation time"); is_given_time(seconds))
        toggle->set_animation_time(seconds);
    if (const char* text = get_string_property(node, "When reach On, emit"); *text != '\0')
        toggle->set_on_reach_on(emit_callback(services, text));
    if (const char* text = get_string_property(node, "When reach Off, emit"); *text != '\0')
        toggle->set_on_reach_off(emit_callback(services, text));
    if (const char* text = get_string_property(node, "When animation starts, emit"); *text != '\0')
        toggle->set_on_animation_starts(emit_callback(services, text));
    // These let events drive the toggle to a definite state, whether or not the node has a
    // collision to trigger it.
    subscribe(services, get_string_property(node, "Goto On"), toggle, &toggle_type::goto_on);
    subscribe(services, get_string_property(node, "Goto Off"), toggle, &toggle_type::goto_off);
    register_local(services, toggle);
    give_to_owner(services, toggle);
    makers.bind_model(services.uv_scroll(), toggle);
    return toggle;
}

}  // namespace tal
