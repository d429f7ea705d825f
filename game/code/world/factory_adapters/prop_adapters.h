/*
 * Each adapter follows one path: read the node's properties, call the create function, then wire
 * the result to its owner, to locality, to events and to attached effects. The returned pointer is
 * the same entity the owner was given, and an empty one means that the node made no entity of its
 * own. The wiring differs on purpose between classes, since coins, escalators and sound sources
 * are not registered as local. The adapters know entity types only through what `makers` returns,
 * so member functions are named through decltype.
 */
#pragma once
// The adapters of the props, pickups, emitters and sounds: each reads its node, calls its entity's
// create function from `makers`, and ties the new entity into the level.

#include <cstring>
#include <string>
#include <type_traits>

#include "services/re/name.h"
#include "world/factory_adapters/adapter_wiring.h"
#include "world/factory_adapters/node_readings.h"

namespace tal {

// The handler, flag and transform are read in separate statements, which fixes their order;
// function arguments have no fixed order of evaluation among themselves. Only the id is drawn
// inside the call.
template <class Makers>
entity_pointer pirate_cannon_adapter(Makers& makers, const Ostrel::EntityData& node, entity_factory_data& services)
{
    const auto handler = services.animation_events_handler();
    const bool loaded = get_bool_property(node, "Loaded");
    const Ostrel::Xfm<3, float> transform = get_node_transform(node);
    const auto cannon = makers.make_pirate_cannon(services.next_id(), transform, loaded, handler);
    give_to_owner(services, cannon);
    register_local(services, cannon);
    return cannon;
}

// A node without a collision mesh throws while the arguments are being built, before a rigid
// exists, so nothing half-made reaches the owner.
template <class Makers>
entity_pointer rigid_adapter(Makers& makers, const Ostrel::EntityData& node, entity_factory_data& services)
{
    const auto rigid = makers.make_rigid(get_node_transform(node), get_node_model(node), get_collision_shape(node));
    give_to_owner(services, rigid);
    register_local(services, rigid);
    return rigid;
}

// make_toaster takes the handler first and the id second, while make_pirate_cannon takes the id
// first and the handler last. Keep to each function's own order when copying an adapter.
template <class Makers>
entity_pointer toaster_adapter(Makers& makers, const Ostrel::EntityData& node, entity_factory_data& services)
{
    const auto handler = services.animation_events_handler();
    const Ostrel::Xfm<3, float> transform = get_node_transform(node);
    const auto toaster = makers.make_toaster(handler, services.next_id(), transform);
    give_to_owner(services, toaster);
    register_local(services, toaster);
    return toaster;
}

template <class Makers>
entity_pointer emitter_adapter(Makers& makers, const Ostrel::EntityData& node, entity_factory_data& services)
{
    // The effect is made first and handed to the emitter. Only the emitter is given to the owner
    // and registered, so the effect is reached through it.
    const auto effect =
        makers.make_particle_emitter(services.particle_system(), get_string_property(node, "Emitter name"));
    const auto emitter = makers.make_emitter(get_node_transform(node), effect);
    give_to_owner(services, emitter);
    register_local(services, emitter);
    return emitter;
}

// The effect that marks things the player can take or use.
constexpr const char* interact_marker = "Full_Object_Interact_Const";

// The collision shape is required, as for a rigid: a node without the mesh throws before the point
// is made. The marker effect is attached last, once the point exists and has an owner.
template <class Makers>
entity_pointer tutorial_point_adapter(Makers& makers, const Ostrel::EntityData& node, entity_factory_data& services)
{
    const auto point = makers.make_tutorial_point(get_node_transform(node), get_collision_shape(node),
                                                  get_string_property(node, "Localization key"),
                                                  services.animation_events_handler(), services.message_request());
    give_to_owner(services, point);
    register_local(services, point);
    attach_following_emitter(makers, services, point, interact_marker);
    return point;
}

// Weapons and clothing, which the player takes rather than collects.
bool is_equipment_kind(const re::name& kind);

// "Coin" and "Pickup" nodes alike. Coins are never switched by locality.
template <class Makers>
entity_pointer coin_adapter(Makers& makers, const Ostrel::EntityData& node, entity_factory_data& services)
{
    // One value drives two things: the kind of coin that is made, and whether it gets the marker.
    // An "ID" of "hammer" gets the marker effect, while "coin" does not.
    const re::name kind(get_string_property(node, "ID"));
    const auto coin =
        makers.make_static_coin(kind, get_named_model(node), services.pickup_space(), get_node_position(node));
    give_to_owner(services, coin);
    if (is_equipment_kind(kind))
        attach_following_emitter(makers, services, coin, interact_marker);
    return coin;
}

// The type text from the node decides what is made, so this adapter can come back empty where its
// neighbours always wire their result.
template <class Makers>
entity_pointer item_pickup_adapter(Makers& makers, const Ostrel::EntityData& node, entity_factory_data& services)
{
    const auto handler = services.animation_events_handler();
    const std::string type = get_string_property(node, "Pickup type");
    const Ostrel::Xfm<3, float> transform = get_node_transform(node);
    const Ostrel::Matrix<1, 3, float> resting{0.0f, 0.0f, 0.0f};
    // The id is drawn before the type is known to be valid, so a node of unknown type still uses
    // one up.
    const auto item = makers.make_item_pickup(services.next_id(), type, transform, resting, handler);
    // An unknown type makes no item.
    if (!item)
        return {};
    // Everything from here on needs a real item, which is why the empty case returns first.
    give_to_owner(services, item);
    register_local(services, item);
    attach_following_emitter(makers, services, item, interact_marker);
    return item;
}

template <class Makers>
entity_pointer fan_adapter(Makers& makers, const Ostrel::EntityData& node, entity_factory_data& services)
{
    const auto handler = services.animation_events_handler();
    // The lambda is called on the spot so that the local reference to the route is released as
    // soon as the fan is made. The fan gets no transform from its node, only the route.
    const auto fan = [&] {
        const Ostrel::Reference<Ostrel::Spline> route = services.parent_route(node);
        return makers.make_fan(handler, services.next_id(), route);
    }();
    give_to_owner(services, fan);
    attach_looping_sound(makers, services, fan, "Enemy_Fan_Move_LP", 1.0f, 5.0f, 1.0f, 0.5f);
    register_local(services, fan);
    // The event calls die, which is named through mortal, so no fan type is needed here.
    subscribe(services, "kill_all_enemies", fan, &mortal::die);
    return fan;
}

// Two named belts answer speed events: "!dual_conveyor" speeds up and back, "!conveyor002" stops.
template <class Makers>
entity_pointer escalator_adapter(Makers& makers, const Ostrel::EntityData& node, entity_factory_data& services)
{
    // Set to zero first, so the vector has a defined value before the property is parsed into it.
    Ostrel::Matrix<1, 3, float> force{0.0f, 0.0f, 0.0f};
    parse_vector_property(node, "Force vector", force);
    const auto escalator =
        makers.make_escalator(get_node_transform(node), force, services.body_space(), get_collision_shape(node));
    using escalator_type = std::remove_cvref_t<decltype(*escalator)>;
    // The names are matched as substrings, so "belt!dual_conveyor_2" also counts. The two tests
    // are independent: a name holding both marks would subscribe to all three events.
    const char* name = get_node_name(node);
    if (std::strstr(name, "!dual_conveyor") != nullptr) {
        subscribe(services, "Increase_Speed", escalator, &escalator_type::increase_speed);
        subscribe(services, "Normal_Speed", escalator, &escalator_type::normal_speed);
    }
    if (std::strstr(name, "!conveyor002") != nullptr)
        subscribe(services, "Stop_Speed", escalator, &escalator_type::stop);
    give_to_owner(services, escalator);
    return escalator;
}

// A sound that plays at the node whatever the locality, paused with the others.
template <class Makers>
entity_pointer sound_source_adapter(Makers& makers, const Ostrel::EntityData& node, entity_factory_data& services)
{
    const float near_distance = get_float_property(node, "Distance 1");
    const float far_distance = get_float_property(node, "Distance 2");
    // The source runs on the global process space rather than the level's, and it gets the
    // player's point next to its own position and the two distances.
    const auto source = makers.make_sound_source(
        services.sound_engine(), services.global_process_space(), sound_priority(get_float_property(node, "Priority")),
        near_distance, far_distance, get_float_property(node, "Volume"), get_string_property(node, "Sound name"),
        services.player_point(), get_node_position(node));
    using source_type = std::remove_cvref_t<decltype(*source)>;
    subscribe(services, "GLOBAL_PAUSE_SOUND_SOURCES", source, &source_type::pause);
    subscribe(services, "GLOBAL_UNPAUSE_SOUND_SOURCES", source, &source_type::resume);
    give_to_owner(services, source);
    return source;
}

// One duct from this node to the node its "parentNodeName" names; the end made here gets the larger
// id. Without such a node there is no duct. Each end's scale is the size of its vent.
template <class Makers>
entity_pointer air_duct_adapter(Makers& makers, const Ostrel::EntityData& node, entity_factory_data& services)
{
    // An empty name and a name that matches no node end the same way, before any id is drawn.
    const char* other_name = get_string_property(node, "parentNodeName");
    if (*other_name == '\0')
        return {};
    const std::optional<Ostrel::EntityData> other = find_named_node(services, other_name);
    if (!other)
        return {};
    const auto particles = services.particle_system();
    const bool other_vertical = get_bool_property(*other, "Vertical");
    const Ostrel::Xfm<3, float> other_transform = get_node_transform(*other);
    // The ids are drawn in separate statements because their order counts: the other end first,
    // this end second. If the next free id is 7, the other end gets 7 and this one 8. Inside one
    // argument list the order would be unspecified.
    const int other_id = services.next_id();
    const bool vertical = get_bool_property(node, "Vertical");
    const Ostrel::Xfm<3, float> transform = get_node_transform(node);
    const int id = services.next_id();
    const auto duct =
        makers.make_air_duct(id, transform, vertical, other_id, other_transform, other_vertical, particles);
    using duct_type = std::remove_cvref_t<decltype(*duct)>;
    // Both event names are optional. An empty property subscribes to nothing, so a duct with
    // neither is not switched by events from here.
    if (const char* enable = get_string_property(node, "Enable"); *enable != '\0')
        subscribe(services, enable, duct, &duct_type::enable);
    if (const char* disable = get_string_property(node, "Disable"); *disable != '\0')
        subscribe(services, disable, duct, &duct_type::disable);
    give_to_owner(services, duct);
    // The duct is owned once, as a whole, but each end is registered by itself because the two lie
    // at different places in the level.
    register_local(services, duct->first_end());
    register_local(services, duct->second_end());
    return duct;
}

// Coins spaced along the node's "spline"; they are the owner's, and the node makes no entity of
// its own.
template <class Makers>
entity_pointer coin_spline_adapter(Makers& makers, const Ostrel::EntityData& node, entity_factory_data& services)
{
    const re::name kind(get_string_property(node, "ID"));
    // Bound to a local so that the callback below captures the owner itself and not `services`.
    // The capture is by reference, so the owner has to outlive the callback.
    owner& keeper = services.owner();
    const Ostrel::Reference<Ostrel::Spline> route = get_node_spline(node, "spline", get_node_transform(node));
    if (!route)
        makers.report_bad_property(node, "spline");
    makers.place_coins_along_spline(kind, get_named_model(node), services.pickup_space(), route,
                                    get_float_property(node, "spacing"),
                                    [&keeper](const boost::shared_ptr<mortal>& coin) { keeper.add(coin); });
    // Empty although coins may have been made: they went to the owner through the callback, and no
    // single entity stands for the node.
    return {};
}

}  // namespace tal
