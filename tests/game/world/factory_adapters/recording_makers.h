/*
 * Turns calls into text that tests can compare. A maker hands its arguments to call_text, which
 * runs each through the matching describe overload, and write adds the line to the one shared
 * journal. Makers of entities then return a fake_entity, whose operations go through record into
 * that same journal under the entity's own name, so one list shows creation and later use in
 * order. Callbacks are written only as present or absent; the entity keeps them aside so that a
 * test can fire them. Objects must have their names before a call passes them, since the text is
 * built at the moment of the call.
 */
#pragma once
// Stand-ins for everything the adapters call through their makers: each call is written to one
// journal as text, with the objects it passes by the names the tests gave them, and every create
// function returns a fake entity that journals the operations called on it.

#include <boost/enable_shared_from_this.hpp>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Gfx/Model/Model.h"
#include "Gfx/Scene/EntityData.h"
#include "Gfx/Spline/Spline.h"
#include "Solid/Shape.h"
#include "services/re/name.h"
#include "world/entity/cast_base.h"
#include "world/entity/entity_factory_data.h"
#include "world/entity/local.h"
#include "world/entity/mortal.h"
#include "world/entity/point.h"

namespace Ostrel {
// A declaration is enough, since this header only passes references to handles of the type.
class VisibleSpace3;
}

namespace tal {
class particle_system;
}

namespace fakes {

using vec3 = Ostrel::Matrix<1, 3, float>;
using xfm = Ostrel::Xfm<3, float>;

// Every call and operation of a test, in order.
std::vector<std::string>& journal();
void write(std::string line);
// The journal so far, which is then emptied.
std::vector<std::string> take_journal();

// The name an object is described by.
void name_object(const void* object, std::string name);
// The key is a plain address. A pointer to a later base of a fake_entity can differ from the
// pointer to the entity itself, so which pointer is passed matters.
std::string name_of(const void* object);
void forget_names();

// These overloads fix the text that tests expect: a float of 3.0 reads 3, a bool reads true or
// false where an int flag reads 0 or 1, C strings stand in single quotes, a re::name reads name
// 'Gate', and a vector reads (1,0,0).
std::string describe(int value);
std::string describe(float value);
std::string describe(bool value);
// Needed beside the std::string overload: without it a literal would become a bool, because a
// pointer's built-in conversion to bool ranks before the one that constructs a std::string.
std::string describe(const char* text);
std::string describe(const std::string& text);
std::string describe(const re::name& name);
std::string describe(const vec3& vector);
// "@x,y,z", followed by "/a,b,c", the basis' diagonal, when the basis is not the identity.
std::string describe(const xfm& transform);
std::string describe(const std::pair<float, float>& range);
// A plain function wins over an equally good template, so these handle types get a text of their
// own, such as "shape of mesh0", instead of going through the Reference template below.
std::string describe(const Ostrel::Reference<Ostrel::Solid::Shape>& shape);
std::string describe(const Ostrel::Reference<Ostrel::Model>& model);
std::string describe(const Ostrel::Reference<Ostrel::Resource>& resource);
std::string describe(const Ostrel::Reference<Ostrel::Spline>& spline);
std::string describe(const Ostrel::Reference<Ostrel::VisibleSpace3>& space);
// Services the level has none of yet are described by their kind.
std::string describe(const boost::shared_ptr<tal::pickup_space>& pickups);
std::string describe(const boost::shared_ptr<tal::uv_scroll>& scroll);
std::string describe(const boost::shared_ptr<tal::animation_events_handler>& handler);
std::string describe(const boost::shared_ptr<tal::particle_system>& particles);
std::string describe(const boost::shared_ptr<tal::sound_engine>& sound);
// Raw pointer types need an overload of their own, or they would convert to bool and be journaled
// as true.
std::string describe(tal::sound_engine* sound);
std::string describe(const boost::weak_ptr<tal::avatar>& avatar);
std::string describe(const tal::cast_base* user_data);

template <class T>
std::string describe(const Ostrel::Reference<T>& reference)
{
    // An empty handle reads "none" and never reaches name_of, so a test need not name a null.
    return reference ? name_of(reference.Get()) : "none";
}

template <class T>
std::string describe(const boost::shared_ptr<T>& pointer)
{
    // An empty pointer is a valid argument here too; an adapter may pass one where its node asks
    // for nothing.
    return pointer ? name_of(pointer.get()) : "none";
}

template <class T>
std::string describe(const boost::weak_ptr<T>& pointer)
{
    // lock() gives an empty pointer once the object is gone, so an expired weak pointer reads like
    // a null one when the template above serves its type.
    return describe(pointer.lock());
}

// What a callback does cannot be put in text, so only its presence is written; tests check the
// effect by calling the kept copy. The argument must already be a boost::function, because
// template deduction does not convert a lambda into one.
template <class Signature>
std::string describe(const boost::function<Signature>& callback)
{
    return callback ? "callback" : "no callback";
}

// "function(a, b)", or "function" alone without arguments.
template <class... Arguments>
std::string call_text(const std::string& function, const Arguments&... arguments)
{
    // An empty argument list gives the bare name, so an operation reads "toggle.goto_on" without
    // parentheses, and expected lines must be spelled that way.
    if constexpr (sizeof...(Arguments) == 0) {
        return function;
    } else {
        std::string text = function + "(";
        // Empty for the first argument and ", " from then on, so call_text("f", 1, true) gives
        // "f(1, true)". The comma fold below runs from left to right, which keeps the arguments in
        // call order.
        const char* separator = "";
        ((text += separator + describe(arguments), separator = ", "), ...);
        return text + ")";
    }
}

// An entity of any class: it has every operation the adapters call on one.
class fake_entity : public tal::mortal,
                    public tal::local,
                    public tal::cast_base,
                    public tal::point,
                    public boost::enable_shared_from_this<fake_entity> {
public:
    // Named after its kind, numbered from the second of a kind on: "coin", "coin#2".
    static boost::shared_ptr<fake_entity> make(const std::string& kind);
    ~fake_entity();

    const std::string& name() const { return m_name; }
    vec3 position() const override { return {0, 0, 0}; }
    std::string type_name() const override { return m_name; }
    void enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>&, Ostrel::Reference<Ostrel::VisibleSpace3>&,
                        Ostrel::Reference<Ostrel::Solid::Space3>&, Ostrel::Reference<Ostrel::Solid::Space3>&) override;
    void leave_locality() override {}

    // The callbacks the operations were given, by operation.
    std::map<std::string, boost::function<void()>> callbacks;
    // Kept apart from the map because it takes a transform and returns an entity. It tests as
    // false until set_on_contact is given a callback, which is how a test sees that an adapter set
    // none.
    boost::function<boost::shared_ptr<tal::mortal>(const xfm&)> on_contact;

    // Each of these setters passes its own name as text, and tests look the callback up by that
    // text. callbacks.at("set_on_bounced") therefore throws if the adapter never made the call,
    // and a renamed setter needs its string changed along with it.
    void set_on_bounced(const boost::function<void()>& callback) { keep("set_on_bounced", callback); }
    void set_on_activation_start(const boost::function<void()>& callback) { keep("set_on_activation_start", callback); }
    void set_on_activation_end(const boost::function<void()>& callback) { keep("set_on_activation_end", callback); }
    void add_on_reached(const boost::function<void()>& callback) { keep("add_on_reached", callback); }
    void set_fall_sound(const boost::function<void()>& callback) { keep("set_fall_sound", callback); }
    void set_on_start_moving(const boost::function<void()>& callback) { keep("set_on_start_moving", callback); }
    void set_on_stop_moving(const boost::function<void()>& callback) { keep("set_on_stop_moving", callback); }
    void set_on_acted_on(const boost::function<void()>& callback) { keep("set_on_acted_on", callback); }
    void set_on_reach_on(const boost::function<void()>& callback) { keep("set_on_reach_on", callback); }
    void set_on_reach_off(const boost::function<void()>& callback) { keep("set_on_reach_off", callback); }
    void set_on_animation_starts(const boost::function<void()>& callback) { keep("set_on_animation_starts", callback); }
    void set_on_resume_play(const boost::function<void()>& callback) { keep("set_on_resume_play", callback); }
    void set_on_enter_pause(const boost::function<void()>& callback) { keep("set_on_enter_pause", callback); }
    void set_on_last_frame(const boost::function<void()>& callback) { keep("set_on_last_frame", callback); }
    // Cannot go through keep, which accepts only callbacks without arguments or result.
    void set_on_contact(const boost::function<boost::shared_ptr<tal::mortal>(const xfm&)>& callback);

    // A template because the collision type depends on the makers: node_collision_builder returns
    // a shared_ptr to const void, and any type that describe accepts will do.
    template <class Collision>
    void attach_body(const Collision& collision)
    {
        record("attach_body", collision);
    }
    template <class Collision>
    void attach_body(const Collision& collision, const xfm& transform)
    {
        record("attach_body", collision, transform);
    }
    template <class Collision>
    void set_trigger(const Collision& collision, const char* hit_type, int mask)
    {
        record("set_trigger", collision, hit_type, mask);
    }
    template <class Collision>
    void set_play_trigger(const Collision& collision, const char* hit_type, int flags)
    {
        record("set_play_trigger", collision, hit_type, flags);
    }
    void set_animation_time(float seconds) { record("set_animation_time", seconds); }
    void set_last_frame_mode(int mode) { record("set_last_frame_mode", mode); }

    // The operations from here on hold no state: pausing twice just writes two lines. Tests fire
    // an event and compare the resulting lines to see which operation the adapter subscribed to
    // it.
    void enable() { record("enable"); }
    void disable() { record("disable"); }
    void enable_boss_cloud() { record("enable_boss_cloud"); }
    void turn_plus_90() { record("turn_plus_90"); }
    void turn_minus_90() { record("turn_minus_90"); }
    void turn_plus_180() { record("turn_plus_180"); }
    void turn_minus_180() { record("turn_minus_180"); }
    void set_pose_refresh() { record("set_pose_refresh"); }
    void goto_on() { record("goto_on"); }
    void goto_off() { record("goto_off"); }
    void play_forward() { record("play_forward"); }
    void play_reverse() { record("play_reverse"); }
    void pause() { record("pause"); }
    void resume() { record("resume"); }
    void start() { record("start"); }
    void on_shrink_machine() { record("on_shrink_machine"); }
    void trap() { record("trap"); }
    void on_cannon_closed() { record("on_cannon_closed"); }
    void spawn_chaser() { record("spawn_chaser"); }
    void increase_speed() { record("increase_speed"); }
    void normal_speed() { record("normal_speed"); }
    void stop() { record("stop"); }

    // The two ends of a duct, which share its ownership.
    boost::shared_ptr<tal::local> first_end();
    // Both ends are members of the entity, so a pointer to either one has to keep the whole entity
    // alive.
    boost::shared_ptr<tal::local> second_end();

private:
    // The entity is itself only one tal::local, so the two ends need objects of their own, each
    // with its own name to report.
    class end : public tal::local {
    public:
        explicit end(std::string name) : tal::local({0, 0, 0}), m_name(std::move(name)) {}
        std::string type_name() const override { return m_name; }
        void enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>&, Ostrel::Reference<Ostrel::VisibleSpace3>&,
                            Ostrel::Reference<Ostrel::Solid::Space3>&,
                            Ostrel::Reference<Ostrel::Solid::Space3>&) override;
        void leave_locality() override {}

    private:
        std::string m_name;
    };

    // Private, so entities come from make, which returns them already owned by a shared_ptr;
    // shared_from_this works only on an object that has such an owner.
    explicit fake_entity(std::string name);
    void keep(const std::string& operation, const boost::function<void()>& callback);
    template <class... Arguments>
    void record(const std::string& operation, const Arguments&... arguments)
    {
        // The entity's name leads the line, so a second coin writes "coin#2.enable" and cannot be
        // mistaken for the first.
        write(call_text(m_name + "." + operation, arguments...));
    }

    std::string m_name;
    // Declared after m_name and so initialized after it; the constructor may build the ends' names
    // from m_name only while this order stands.
    end m_first, m_second;
};

// A create function: journals its call and returns a new entity of its kind, which keeps the
// callbacks it was made with as "argument <n>" (from 1).
struct entity_maker {
    // Used twice: "toggle" gives both the call text "make_toggle(...)" and the name of the entity
    // returned.
    std::string kind;
    template <class... Arguments>
    boost::shared_ptr<fake_entity> operator()(const Arguments&... arguments) const
    {
        // Written before the entity exists, so the create line comes ahead of every operation on
        // the entity. Tests that read only the front of the journal count on this.
        write(call_text("make_" + kind, arguments...));
        const boost::shared_ptr<fake_entity> entity = fake_entity::make(kind);
        // Counts every argument and not just the callbacks. A trigger zone gets a transform, a
        // shape and a callback, so its callback is "argument 3"; a camera control sphere has four
        // arguments before its two callbacks, which become 5 and 6.
        int position = 0;
        (keep_callback(*entity, ++position, arguments), ...);
        return entity;
    }

private:
    template <class Argument>
    static void keep_callback(fake_entity& entity, int position, const Argument& argument)
    {
        // Only this exact type is kept. A boost::function with another signature is journaled but
        // not stored, and the constexpr test keeps the assignment from being compiled for
        // arguments that are no callbacks.
        if constexpr (std::is_same_v<Argument, boost::function<void()>>)
            entity.callbacks["argument " + std::to_string(position)] = argument;
    }
};

// A function without a result: journals its call.
struct procedure {
    // Written as it stands, without the "make_" that entity_maker puts in front:
    // "play_sound(sound, 'Anvil_Fall.wave')".
    std::string function;
    template <class... Arguments>
    void operator()(const Arguments&... arguments) const
    {
        write(call_text(function, arguments...));
    }
};

// Separate from entity_maker because the path comes as a pointer and a count, which describe
// cannot turn into points by itself.
struct gorvane_head_maker {
    template <class Handler, class Target>
    boost::shared_ptr<fake_entity> operator()(const Handler& handler, int id, const xfm* path, int count,
                                              const Target& target) const
    {
        std::string points;
        // Joins the points with single blanks, as in "@0,0,0 @1,0,0" for two unrotated ones. With
        // a count of 0 the path is never read, so it may be null then.
        for (int i = 0; i < count; ++i)
            points += (i == 0 ? "" : " ") + describe(path[i]);
        write(call_text("make_gorvane_head", handler, id, points, count, target));
        return fake_entity::make("gorvane_head");
    }
};

// Builds a collision, named "collision of <entity>", when the node asks for world or melee shapes.
struct node_collision_builder {
    // The call is journaled even when nothing is built: a bridge without collision still shows
    // build_node_collision, but no attach_body after it.
    boost::shared_ptr<const void> operator()(const Ostrel::EntityData& node, tal::entity_factory_data& services,
                                             tal::cast_base* user_data) const;
};

// Puts two coins at the spline and hands them on.
struct spline_coin_placer {
    void operator()(const re::name& kind, const Ostrel::Reference<Ostrel::Model>& model,
                    const boost::shared_ptr<tal::pickup_space>& pickups, const Ostrel::Reference<Ostrel::Spline>& route,
                    float spacing, const boost::function<void(const boost::shared_ptr<tal::mortal>&)>& add) const;
};

// An effect made by name, named "effect <name>".
struct effect_maker {
    boost::shared_ptr<const void> operator()(const boost::shared_ptr<tal::particle_system>& particles,
                                             const char* name) const;
};

struct bad_property_reporter {
    // Must leave by an exception or end the process, since returning from a noreturn function is
    // undefined behavior and adapters may rely on not getting control back.
    [[noreturn]] void operator()(const Ostrel::EntityData& node, const char* name) const;
};

// Walks "parentNodeName" links as the factory does.
struct parent_counter {
    // The checkpoint test has such a chain: Gate names Path1, which names Path0, so Gate is two
    // links deep.
    int operator()(const Ostrel::EntityData& node, tal::entity_factory_data& services) const;
};

struct persist_mode_parser {
    int operator()(const char* text) const;
};

// Adapters and the registration take this as their makers type and find the functions by member
// name. A class whose create function is not found is left out of the registration, so a renamed
// member shows up as a class absent from the registered names.
struct recording_makers {
    // Each kind repeats its member's name without "make_", so that the journal shows the name the
    // adapter called.
    entity_maker make_rigid{"rigid"}, make_animated{"animated"}, make_toggle{"toggle"}, make_checkpoint{"checkpoint"},
        make_tutorial_point{"tutorial_point"}, make_trigger_zone{"trigger_zone"}, make_death_zone{"death_zone"},
        make_rotating_bridge{"rotating_bridge"}, make_escalator{"escalator"}, make_tire_pile{"tire_pile"},
        make_anvil_cloud{"anvil_cloud"}, make_juicer{"juicer"}, make_fan{"fan"}, make_shrinker{"shrinker"},
        make_air_duct{"air_duct"}, make_cheese_chomper{"cheese_chomper"}, make_boss_alien_device{"boss_alien_device"},
        make_boss_banshee{"boss_banshee"}, make_boss_gorvane_banshee{"boss_gorvane_banshee"},
        make_boss_giant_robot{"boss_giant_robot"}, make_boss_pizza_oven{"boss_pizza_oven"}, make_homing{"homing"},
        make_static_coin{"static_coin"}, make_toaster{"toaster"}, make_agent{"agent"}, make_robot{"robot"},
        make_ghost{"ghost"}, make_emitter{"emitter"}, make_cannon_rider{"cannon_rider"},
        make_item_pickup{"item_pickup"}, make_camera_control_sphere{"camera_control_sphere"},
        make_sound_source{"sound_source"}, make_pirate_cannon{"pirate_cannon"},
        make_attached_sound_source{"attached_sound_source"}, make_following_emitter{"following_emitter"},
        make_launched_coin{"launched_coin"}, make_cannon_ball{"cannon_ball"},
        make_particle_emitter_effect{"particle_emitter_effect"};
    gorvane_head_maker make_gorvane_head;
    spline_coin_placer place_coins_along_spline;
    // Here the text has to equal the whole member name.
    procedure launch_coins{"launch_coins"}, scatter_coins{"scatter_coins"}, play_sound{"play_sound"},
        bind_model{"bind_model"};
    node_collision_builder build_node_collision;
    effect_maker make_particle_emitter;
    bad_property_reporter report_bad_property;
    parent_counter count_parent_nodes;
    persist_mode_parser parse_persist_mode;
};

}  // namespace fakes
