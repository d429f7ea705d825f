#pragma once
// The alien device's boss fight. In timed attacks it throws bombs from the arena's missile
// launcher and releases boss agents from two spawners; after each attack it opens the way in
// ("Start Shrink"), becomes hittable and waits for the avatar to climb above height 5, into the
// machine. Hits count while the avatar is up there; once it has come back below height 3 the next
// attack follows. Three phases of three hits beat it. The ducts, tiles and launcher that its
// events switch are the level's.

#include <array>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <string>

#include "Gfx/Animation/Animation.h"
#include "Win/Math/Xfm.h"
#include "entities/boss_fight/boss_fight.h"
#include "entities/boss_fight/graph_boss.h"
#include "world/level_particles/particle_system.h"

namespace tal {

class agent;
class bomb;

class boss_alien_device : public graph_boss {
public:
    using vec3 = Ostrel::Matrix<1, 3, float>;

    static constexpr const char* model_name = "Alien_Machine.model";
    static constexpr const char* agent_effect = "Full_Area91_Agent_Appear";
    static constexpr float arena_view_radius = 50.0f;
    static constexpr int agent_id = 250;
    static constexpr int agent_alert_range = 60;
    static constexpr int attack_length = 770;
    static constexpr int attacks_with_events = 3;

    // The fight's own state numbers; the hit rule's defeated and waiting are shared.
    enum fight_state { intro = 0, attack = 1, shrink = 2, inside = 3, defeated = 4, waiting = 5 };
    enum graph_state { idle, get_hit, get_hit_again, death, graph_state_count };

    // The bombs' velocities, taken in the order 0, 4, 1, 2, 0, 3, 4, 0, 5, again and again.
    static const std::array<vec3, 6> bomb_velocities;
    static const std::array<int, 9> bomb_order;

    boss_alien_device(const boost::shared_ptr<animation_events_handler>& handler, int id,
                      const boost::weak_ptr<avatar>& player, const xfm& transform,
                      const boost::shared_ptr<event_system>& events, const std::array<xfm, 2>& spawners,
                      const xfm& launcher, const xfm& camera_centre, const xfm& waypoint,
                      const boost::shared_ptr<particle_system>& particles,
                      const boost::shared_ptr<pickup_space>& pickups);

    // "Start Alien": the intro, again from its start whenever it fires.
    void start();
    // "Shrink machine": the agents go.
    void on_shrink_machine();

    std::string type_name() const override { return "boss_alien_device"; }
    tal::reaction reaction() const override;

    void on_contact(const Ostrel::Solid::CollideInfo3& contact) override;

    // What tests read.
    const boss_fight& fight() const { return m_fight; }
    const anim_graph& graph() const { return *m_graph; }
    boost::shared_ptr<agent> released_agent(int slot) const { return m_agents[slot].lock(); }
    const boost::shared_ptr<tal::bomb>& bomb() const { return m_bomb; }
    int attack_count() const { return m_attack_count; }

private:
    static int choose_transition(void* self, int current, int requested);
    static void on_state_entered(void* self, anim_graph* graph, int state);

    void step() override;
    void step_waiting();
    void step_intro();
    void step_attack();
    void step_shrink();
    void step_inside();
    void step_defeated();
    // The avatar's way down from the machine: the same first steps inside and after the defeat.
    // False while the avatar is dead, gone or still up there.
    bool count_step_down();
    void begin_attack();
    void end_attack();
    void throw_bomb();
    void release_agents();
    void release_agent(int slot);
    void fire_ducts_off() const;

    boss_fight m_fight;
    std::array<Ostrel::Reference<Ostrel::Animation>, graph_state_count> m_clips;
    std::array<boost::weak_ptr<agent>, 2> m_agents;
    boost::shared_ptr<tal::bomb> m_bomb;
    int m_attack_count = 0;
    int m_bomb_cursor = 0;
    vec3 m_launcher;
    std::array<xfm, 2> m_spawners;
    xfm m_waypoint;
    vec3 m_camera_centre;
    boost::shared_ptr<particle_system> m_particles;
    boost::shared_ptr<pickup_space> m_pickups;
};

boost::shared_ptr<boss_alien_device>
make_boss_alien_device(const boost::shared_ptr<animation_events_handler>& handler, int id,
                       const boost::weak_ptr<avatar>& player, const Ostrel::Xfm<3, float>& transform,
                       const boost::shared_ptr<event_system>& events, const Ostrel::Xfm<3, float>& first_spawner,
                       const Ostrel::Xfm<3, float>& second_spawner, const Ostrel::Xfm<3, float>& launcher,
                       const Ostrel::Xfm<3, float>& camera_centre, const Ostrel::Xfm<3, float>& waypoint,
                       const boost::shared_ptr<particle_system>& particles,
                       const boost::shared_ptr<pickup_space>& pickups);

}  // namespace tal
