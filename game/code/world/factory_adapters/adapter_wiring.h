#pragma once
// The steps adapters share once they have made an entity: handing it to the level's owner and
// locality control, tying its operations to level events, and giving it a looping sound or a
// following effect. `Makers` is the set of create functions the adapters call (see
// register_entity_factories.h).

#include <boost/bind/bind.hpp>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "Gfx/Scene/EntityData.h"
#include "world/entity/entity_factory_data.h"
#include "world/entity/local.h"
#include "world/entity/mortal.h"
#include "world/entity/point.h"
#include "world/entity_data/node_properties.h"
#include "world/level_events/event_system.h"
#include "world/locality/locality_control.h"

namespace tal {

// What an adapter returns: the entity, or empty when the node made none of its own.
using entity_pointer = boost::shared_ptr<const void>;

// From now on the owner keeps the entity alive.
template <class Entity>
void give_to_owner(entity_factory_data& services, const boost::shared_ptr<Entity>& entity)
{
    services.owner().add(entity);
}

template <class Entity>
void register_local(entity_factory_data& services, const boost::shared_ptr<Entity>& entity)
{
    services.locality_control()->register_local(entity);
}

// Runs the entity's operation on every firing of the event the text names, while the entity lives.
template <class Entity, class Operation>
void subscribe(entity_factory_data& services, const char* text, const boost::shared_ptr<Entity>& entity,
               Operation operation)
{
    subscribe_level_event(*services.event_system(), event(text), boost::bind(operation, entity.get()), entity);
}

// Fires the event the text names; an empty text fires nothing.
boost::function<void()> emit_callback(entity_factory_data& services, const char* text);

// Runs the first callback, then the second; an empty one throws boost::bad_function_call in its turn.
boost::function<void()> call_in_sequence(const boost::function<void()>& first, const boost::function<void()>& second);

// "Priority" values are fractions of the 31 sound priorities.
int sound_priority(float fraction);

// A positional looping sound that follows the entity and obeys the global pause events; the owner
// keeps it.
template <class Makers, class Entity>
auto attach_looping_sound(Makers& makers, entity_factory_data& services, const boost::shared_ptr<Entity>& entity,
                          const char* wave_name, float near_distance, float far_distance, float volume, float priority)
{
    const boost::shared_ptr<point> followed = entity;
    const auto source = makers.make_attached_sound_source(services.sound_engine(), services.global_process_space(),
                                                          sound_priority(priority), near_distance, far_distance, volume,
                                                          wave_name, services.player_point(), followed);
    using source_type = typename decltype(source)::element_type;
    subscribe(services, "GLOBAL_PAUSE_SOUND_SOURCES", source, &source_type::pause);
    subscribe(services, "GLOBAL_UNPAUSE_SOUND_SOURCES", source, &source_type::resume);
    give_to_owner(services, source);
    return source;
}

// The looping sound the node's "Looping sound ..." properties describe, when it names one.
template <class Makers, class Entity>
void attach_node_looping_sound(Makers& makers, const Ostrel::EntityData& node, entity_factory_data& services,
                               const boost::shared_ptr<Entity>& entity)
{
    const char* wave_name = get_string_property(node, "Looping sound name");
    if (*wave_name == '\0')
        return;
    attach_looping_sound(makers, services, entity, wave_name, get_float_property(node, "Looping sound D1"),
                         get_float_property(node, "Looping sound D2"), get_float_property(node, "Looping sound volume"),
                         get_float_property(node, "Looping sound priority"));
}

// A particle effect that follows the entity; the owner keeps it and the locality control switches it.
template <class Makers, class Entity>
void attach_following_emitter(Makers& makers, entity_factory_data& services, const boost::shared_ptr<Entity>& entity,
                              const char* effect_name)
{
    const boost::shared_ptr<point> followed = entity;
    const auto follower =
        makers.make_following_emitter(makers.make_particle_emitter(services.particle_system(), effect_name), followed);
    give_to_owner(services, follower);
    register_local(services, follower);
}

}  // namespace tal
