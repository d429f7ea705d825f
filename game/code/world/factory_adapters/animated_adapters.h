/*
 * Reads a prop's node into locals, makes the prop through `makers`, then adds collision, callbacks
 * and event subscriptions before returning it. Both adapters use the same create function:
 * "Animated" fills its arguments from properties, while "Pinata" fixes the route, flags and
 * last-frame mode. Play triggers depend on a collision, so a node that yields none gets no
 * triggers, though its event subscriptions still work. The prop goes to the locality control, then
 * the owner, and its model is bound to the UV scroll last.
 */
#pragma once
// The adapters of animated props: "Animated" exposes the prop's play triggers, events and reward to
// level data; "Pinata" makes a prop that plays its hit animation once when struck, drops its reward
// as it starts and then dies.

#include <cstring>
#include <type_traits>

#include "world/entity/cast_base.h"
#include "world/factory_adapters/adapter_wiring.h"
#include "world/factory_adapters/node_readings.h"
#include "world/factory_adapters/rewards.h"

namespace tal {

// The play-trigger flags of the seven "Play on" properties.
int play_trigger_flags(const Ostrel::EntityData& node);

template <class Makers>
entity_pointer animated_adapter(Makers& makers, const Ostrel::EntityData& node, entity_factory_data& services)
{
    // "Loop" wins over "Turn on (parent) spline", so bits 4 and 1 are never set together; bit 2 is
    // added separately below. "Loop" with "Dynamic VFX" gives 4 | 2 = 6, whatever the spline
    // property says.
    int flags = get_bool_property(node, "Loop") ? 4 : (get_bool_property(node, "Turn on (parent) spline") ? 1 : 0);
    const Ostrel::Reference<Ostrel::Spline> route =
        get_bool_property(node, "Follow (parent) spline") ? services.parent_route(node) : nullptr;
    const Ostrel::Reference<Ostrel::Resource> model = get_model_by_name(node);
    Ostrel::Reference<Ostrel::ProcessSpace>& process_space = services.process_space();
    const auto handler = services.animation_events_handler();
    flags |= get_bool_property(node, "Dynamic VFX") ? 2 : 0;
    const char* animation = get_string_property(node, "Animation name");
    const Ostrel::Xfm<3, float> transform = get_node_transform(node);
    const auto prop =
        makers.make_animated(handler, services.next_id(), transform, process_space, model, animation, route, flags);
    using prop_type = std::remove_cvref_t<decltype(*prop)>;
    attach_node_looping_sound(makers, node, services, prop);
    prop->set_last_frame_mode(makers.parse_persist_mode(get_string_property(node, "At last frame")));
    // The collision gets a plain cast_base pointer to the prop, not a share in its ownership. The
    // cast picks the right base subobject, so the prop type must derive from cast_base.
    if (const auto collision = makers.build_node_collision(node, services, static_cast<cast_base*>(prop.get())))
        prop->set_play_trigger(collision, get_string_property(node, "Hit type"), play_trigger_flags(node));
    if (const float seconds = get_float_property(node, "Animation time"); is_given_time(seconds))
        prop->set_animation_time(seconds);

    // Resuming play has one callback slot, which the event and the reward must share. They are
    // chained, event first, only when both exist, because call_in_sequence throws on reaching an
    // empty callback. With neither, the slot is left as it was.
    const char* resume_text = get_string_property(node, "When resume play, emit");
    const boost::function<void()> reward = reward_callback(makers, node, services);
    if (*resume_text == '\0') {
        if (reward)
            prop->set_on_resume_play(reward);
    } else if (!reward) {
        prop->set_on_resume_play(emit_callback(services, resume_text));
    } else {
        prop->set_on_resume_play(call_in_sequence(emit_callback(services, resume_text), reward));
    }
    if (const char* text = get_string_property(node, "When enter pause, emit"); *text != '\0')
        prop->set_on_enter_pause(emit_callback(services, text));
    if (const char* text = get_string_property(node, "When reach last frame, emit"); *text != '\0')
        prop->set_on_last_frame(emit_callback(services, text));

    // A prop whose "Goto Play" is "FIRE" is a cannon: it shoots before it plays.
    const char* play_text = get_string_property(node, "Goto Play");
    if (std::strcmp(play_text, "FIRE") == 0) {
        prop_type* cannon = prop.get();
        // The handler holds a plain pointer, so that it does not own the prop; passing prop as the
        // last argument ties the subscription to its life. `makers` and `services` are held by
        // reference and must outlive the subscription. The transform is a copy of the one read at
        // creation.
        subscribe_level_event(
            *services.event_system(), event("FIRE"),
            [&makers, &services, cannon, transform](const event_subscription&) {
                fire_animated_cannon(makers, *cannon, transform, services);
            },
            prop);
    } else {
        subscribe(services, play_text, prop, &prop_type::play_forward);
    }
    subscribe(services, get_string_property(node, "Goto Play (reverse)"), prop, &prop_type::play_reverse);
    subscribe(services, get_string_property(node, "Goto Pause"), prop, &prop_type::pause);

    register_local(services, prop);
    give_to_owner(services, prop);
    makers.bind_model(services.uv_scroll(), prop);
    return prop;
}

// A piñata has only its hit animation; a node that names another, or none, is reported and makes
// nothing.
template <class Makers>
entity_pointer pinata_adapter(Makers& makers, const Ostrel::EntityData& node, entity_factory_data& services)
{
    // No check here returns after reporting, so making nothing relies on report_bad_property not
    // coming back.
    if (*get_string_property(node, "Idle animation name") != '\0')
        makers.report_bad_property(node, "Idle animation name");
    if (*get_string_property(node, "Die animation name") != '\0')
        makers.report_bad_property(node, "Die animation name");
    const char* hit_animation = get_string_property(node, "Hit animation name");
    if (*hit_animation == '\0')
        makers.report_bad_property(node, "Hit animation name");

    const Ostrel::Reference<Ostrel::Resource> model = get_model_by_name(node);
    Ostrel::Reference<Ostrel::ProcessSpace>& process_space = services.process_space();
    const auto handler = services.animation_events_handler();
    const Ostrel::Xfm<3, float> transform = get_node_transform(node);
    const auto prop = makers.make_animated(handler, services.next_id(), transform, process_space, model, hit_animation,
                                           Ostrel::Reference<Ostrel::Spline>(), 0);
    // 1 is the value parse_persist_mode gives for "Die".
    prop->set_last_frame_mode(1);
    if (const auto collision = makers.build_node_collision(node, services, static_cast<cast_base*>(prop.get()))) {
        // The bits are those of play_trigger_flags, with 32, play once only, always set. "Break on
        // Hit" alone gives 32 | 4 = 36; adding "Break on Cauldron" gives 164.
        const int flags = 32 | (get_bool_property(node, "Break on Cauldron") ? 128 : 0) |
                          (get_bool_property(node, "Break on Cannonball") ? 64 : 0) |
                          (get_bool_property(node, "Break on Hit") ? 4 : 0);
        prop->set_play_trigger(collision, "standard", flags);
    }
    if (const boost::function<void()> reward = reward_callback(makers, node, services))
        prop->set_on_resume_play(reward);
    register_local(services, prop);
    give_to_owner(services, prop);
    makers.bind_model(services.uv_scroll(), prop);
    return prop;
}

}  // namespace tal
