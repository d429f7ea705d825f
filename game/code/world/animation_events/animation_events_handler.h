#pragma once
// The level's one handler of animation events: "FadeOut" and "FadeIn" fade the entity's model,
// "GLOBAL_" names fire level events, and the names of a fixed table play a sound and start an
// effect at the event's node, each name at most once in 15 frames across the level. Game
// thread only.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <cstdint>
#include <map>
#include <string>

namespace Ostrel {
class VisibleModel;
}

namespace tal {

class event_system;
class particle_system;
struct sound_engine;

// Effects run at the nodes of one entity's skeleton.
class node_effects {
public:
    virtual void attach(const char* locator, const char* effect_name, const char* event_name) = 0;

protected:
    ~node_effects() = default;
};

// Fades of an entity's model, started once and run by the level.
class model_fader {
public:
    virtual void fade_out(const boost::weak_ptr<Ostrel::VisibleModel>& model) = 0;
    virtual void fade_in(const boost::weak_ptr<Ostrel::VisibleModel>& model) = 0;

protected:
    ~model_fader() = default;
};

struct animation_event_entry {
    const char* effect = nullptr;
    const char* sound = nullptr;
    std::int32_t last_time = 0;
};

struct animation_event_services {
    // The number of updates the level's entities have run.
    boost::function<std::int32_t()> frame_counter;
    boost::function<void(const char* wave_name)> play_sound;
    boost::shared_ptr<sound_engine> sounds;
    boost::shared_ptr<model_fader> fader;
    boost::shared_ptr<particle_system> particles;
    boost::shared_ptr<event_system> events;
};

class animation_events_handler {
public:
    explicit animation_events_handler(const animation_event_services& services);

    // effects may be null; the model is used only by fades, which do nothing once it is gone.
    void handle(node_effects* effects, const boost::weak_ptr<Ostrel::VisibleModel>& model, const char* node_name,
                const char* event_name);

    boost::shared_ptr<tal::particle_system> particle_system() const { return m_services.particles; }
    boost::shared_ptr<tal::sound_engine> sound_engine() const { return m_services.sounds; }
    const std::map<std::string, animation_event_entry>& table() const { return m_table; }

    // Frames that must pass before a table event plays again.
    static constexpr std::int32_t repeat_frames = 15;

private:
    animation_event_services m_services;
    std::map<std::string, animation_event_entry> m_table;
};

// Table sounds go through play_sound of the sound engine.
boost::shared_ptr<animation_events_handler> make_animation_events_handler(
    const boost::function<std::int32_t()>& frame_counter, const boost::shared_ptr<tal::sound_engine>& sounds,
    const boost::shared_ptr<model_fader>& fader, const boost::shared_ptr<tal::particle_system>& particles,
    const boost::shared_ptr<event_system>& events);

}  // namespace tal
