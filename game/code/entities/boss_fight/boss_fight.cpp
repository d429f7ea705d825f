/*
 * Keeps the counters of a boss fight and turns contacts into results the boss acts on. take_hit()
 * lowers the hit points, updates the avatar's meter and, when the points run out, closes the boss
 * to hits and moves to the next phase or to the defeat. The owning boss must clear invulnerable
 * again before further hits count.
 */
#include "entities/boss_fight/boss_fight.h"

#include <array>

#include "Gfx/Model/Model.h"

namespace tal {

boss_fight::boss_fight(const boost::weak_ptr<avatar>& player, const boost::shared_ptr<event_system>& events)
    : m_avatar(player),
      m_events(events)
{
}

const event& boss_fight::wire_event(int phase)
{
    // Built once on first use; at() throws for a phase outside 0 to 2.
    static const std::array<event, 3> boss_event_list = {event("+Wire1"), event("+Wire2"), event("+Wire3")};
    return boss_event_list.at(phase);
}

void boss_fight::fire(const event& firing) const
{
    fire_level_event(*m_events, firing);
}

boss_fight::hit_result boss_fight::take_hit(const Ostrel::Solid::CollideInfo3& contact)
{
    if ((contact.bits & blow_bit) == 0 || invulnerable)
        return ignored;
    --hit_points;
    with_avatar([this](avatar& player) { player.set_boss_meter(meter()); });
    if (hit_points > 0 || phase > last_phase)
        return hit;
    invulnerable = true;
    // Fired before the phase moves on, so the end of phase 0 fires +Wire1.
    fire(wire_event(phase));
    ++phase;
    step_counter = 0;
    if (phase <= last_phase) {
        hit_points = hits_per_phase;
        return phase_end;
    }
    state = defeated;
    release_music();
    return defeat;
}

float boss_fight::meter() const
{
    // Full at the start: (3 - 3 * 0 + 6) / 9 = 1. No points left in phase 0 and three in phase 1
    // both give 6 / 9, so refilling the points does not move the meter.
    return static_cast<float>(hit_points - hits_per_phase * phase + 6) / 9.0f;
}

void boss_fight::present_meter() const
{
    with_avatar([this](avatar& player) {
        player.set_boss_meter(meter());
        player.show_boss_meter(true);
    });
}

void boss_fight::show_meter(bool shown) const
{
    with_avatar([shown](avatar& player) { player.show_boss_meter(shown); });
}

void boss_fight::start_music(const boost::shared_ptr<sound_engine>& engine)
{
    m_music = make_music_player(engine, music_name, 1.0f);
}

void boss_fight::launch_reward(mortal& boss, const anim_graph& graph, const boost::shared_ptr<pickup_space>& pickups,
                               const Ostrel::Matrix<1, 3, float>& position, const Ostrel::Matrix<1, 3, float>& velocity)
{
    m_reward = make_launched_coin(reward_kind, Ostrel::Model::GetByName(reward_model, 0), pickups, graph.process_space,
                                  graph.collision_space, position, velocity);
    boss.spawn(m_reward);
}

}  // namespace tal
