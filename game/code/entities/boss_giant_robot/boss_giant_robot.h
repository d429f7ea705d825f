#pragma once
// The giant worker robot's boss fight. It attacks while calm, then rests with its weak point open
// for hits, then panics while every hatch of the arena stands open; between times it opens a hatch
// and releases a sentry robot from it. Three phases of three hits beat it. It drives the arena by
// level events (hatches, wires, conveyor speeds, clouds, the camera) and by the level's texture
// scroll speeds. Without a body from its node it has no graph: it stays idle and cannot be hit.

#include <array>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <string>

#include "Gfx/Animation/Animation.h"
#include "Win/Math/Xfm.h"
#include "entities/boss_fight/boss_fight.h"
#include "entities/boss_fight/graph_boss.h"
#include "entities/boss_giant_robot/hatch_choice.h"
#include "world/entity/point.h"
#include "world/uv_scroll/uv_scroll.h"

namespace tal {

class boss_giant_robot : public graph_boss, public point {
public:
    static constexpr const char* model_name = "Giant_Robot_Worker.model";
    static constexpr float arena_view_radius = 50.0f;
    static constexpr int panic_length = 840;
    static constexpr int sentry_id = 250;

    enum graph_state {
        intro_clip = 0,
        idle = 1,
        attack = 2,
        resting_up = 4,
        resting_idle = 5,
        resting_down = 6,
        panic_back = 7,
        panic_back_idle = 8,
        panic_forward = 9,
        get_hit = 10,
        get_hit_again = 11,
        death = 12,
    };

    boss_giant_robot(const boost::shared_ptr<animation_events_handler>& handler, int id,
                     const boost::weak_ptr<avatar>& player, const xfm& transform,
                     const boost::shared_ptr<event_system>& events, const std::array<xfm, hatch_count>& spawns,
                     const boost::shared_ptr<uv_scroll>& scroll, const xfm& camera_centre, const xfm& waypoint,
                     const boost::shared_ptr<sound_engine>& sound, const boost::shared_ptr<pickup_space>& pickups);

    // The node's shapes become the boss's body and carry its model; hits on them reach the hit rule.
    void attach_body(const boost::shared_ptr<dynamic_collision>& body, const xfm& transform);
    // "Start Giant Robot": the intro, again from its start whenever it fires.
    void start();

    std::string type_name() const override { return "boss_giant_robot"; }
    tal::reaction reaction() const override;
    Ostrel::Matrix<1, 3, float> position() const override { return local::position; }

    void on_contact(const Ostrel::Solid::CollideInfo3& contact) override;

    // What tests read.
    const boss_fight& fight() const { return m_fight; }
    const anim_graph* graph() const { return m_graph.get(); }
    int pending_hatch() const { return m_pending_hatch; }
    boost::shared_ptr<mortal> hatch_robot(int hatch) const { return m_spawned[hatch].lock(); }

private:
    static int choose_transition(void* self, int current, int requested);
    static void on_state_entered(void* self, anim_graph* graph, int state);

    void step() override;
    void step_hatch();
    void step_waiting();
    void step_intro();
    void step_calm();
    void step_vulnerable();
    void step_panic();
    void step_defeated();
    void enter_calm();
    void enter_vulnerable();
    void enter_panic();

    void choose_hatch();
    void release_robot(int hatch);
    void remove_robots();
    void fire_hatches(bool opening) const;
    void conveyor_normal();
    void conveyor_fast();
    void conveyor_stop();

    boss_fight m_fight;
    boost::weak_ptr<uv_scroll> m_scroll;
    std::array<Ostrel::Reference<Ostrel::Animation>, death + 1> m_clips;
    Ostrel::Reference<Ostrel::Animation> m_attack_left;
    boost::shared_ptr<pickup_space> m_pickups;
    std::array<boost::weak_ptr<mortal>, hatch_count> m_spawned;
    std::array<xfm, hatch_count> m_spawns;
    int m_pending_hatch = -1;
    int m_hatch_countdown = 0;
    xfm m_camera_centre;
    xfm m_waypoint;
    boost::shared_ptr<sound_engine> m_sound;
    bool m_entered = false;
};

boost::shared_ptr<boss_giant_robot>
make_boss_giant_robot(const boost::shared_ptr<animation_events_handler>& handler, int id,
                      const boost::weak_ptr<avatar>& player, const Ostrel::Xfm<3, float>& transform,
                      const boost::shared_ptr<event_system>& events, const Ostrel::Xfm<3, float>& spawn_1,
                      const Ostrel::Xfm<3, float>& spawn_2, const Ostrel::Xfm<3, float>& spawn_3,
                      const Ostrel::Xfm<3, float>& spawn_4, const Ostrel::Xfm<3, float>& spawn_5,
                      const Ostrel::Xfm<3, float>& spawn_6, const boost::shared_ptr<uv_scroll>& scroll,
                      const Ostrel::Xfm<3, float>& camera_centre, const Ostrel::Xfm<3, float>& waypoint,
                      const boost::shared_ptr<sound_engine>& sound, const boost::shared_ptr<pickup_space>& pickups);

}  // namespace tal
