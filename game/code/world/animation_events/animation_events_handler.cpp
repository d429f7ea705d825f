/*
 * Sorts each event by name in a fixed order: fades first, then the level-event prefix, then the
 * table, where unknown names are dropped. The table belongs to the handler, so the repeat limit
 * holds across all entities that share it.
 */
#include "world/animation_events/animation_events_handler.h"

#include <boost/make_shared.hpp>
#include <cstring>

#include "services/sound/sound_engine.h"
#include "world/animation_events/animation_event_table.h"
#include "world/level_events/event_system.h"

namespace tal {

animation_events_handler::animation_events_handler(const animation_event_services& services)
    : m_services(services),
      m_table(make_animation_event_table())
{
}

void animation_events_handler::handle(node_effects* effects, const boost::weak_ptr<Ostrel::VisibleModel>& model,
                                      const char* node_name, const char* event_name)
{
    const std::int32_t now = m_services.frame_counter();
    if (std::strcmp(event_name, "FadeOut") == 0) {
        m_services.fader->fade_out(model);
        return;
    }
    if (std::strcmp(event_name, "FadeIn") == 0) {
        m_services.fader->fade_in(model);
        return;
    }
    if (std::strncmp(event_name, "GLOBAL_", 7) == 0) {
        fire_level_event(*m_services.events, event(event_name));
        return;
    }
    const auto found = m_table.find(event_name);
    if (found == m_table.end())
        return;
    animation_event_entry& entry = found->second;
    // Dropped repeats leave last_time alone, so a steadily repeated event still plays: after frame
    // 100, frames 101 to 114 are dropped and 115 plays.
    if (now - entry.last_time < repeat_frames)
        return;
    // Stamped before effects is checked, so an entity without effects still uses up the event's
    // turn.
    entry.last_time = now;
    if (entry.sound)
        m_services.play_sound(entry.sound);
    if (entry.effect && effects)
        effects->attach(node_name, entry.effect, event_name);
}

boost::shared_ptr<animation_events_handler> make_animation_events_handler(
    const boost::function<std::int32_t()>& frame_counter, const boost::shared_ptr<tal::sound_engine>& sounds,
    const boost::shared_ptr<model_fader>& fader, const boost::shared_ptr<tal::particle_system>& particles,
    const boost::shared_ptr<event_system>& events)
{
    animation_event_services services{frame_counter, {}, sounds, fader, particles, events};
    // The lambda holds a bare pointer; the sounds reference stored in the same services keeps the
    // engine alive for it.
    tal::sound_engine* engine = sounds.get();
    services.play_sound = [engine](const char* wave_name) { play_sound(engine, wave_name); };
    return boost::make_shared<animation_events_handler>(services);
}

}  // namespace tal
