#pragma once
// The pizza oven's boss fight. While it attacks it throws pizzas in barrages and plays a fire
// attack; then it stands idle and hittable while three fans fly routes through the arena; after
// each phase end the arena's 4 x 4 floor tiles play a timed sequence. Three phases of three hits
// beat it. It drives the tiles by level events ("+TileA1" to "-TileD4"). Without a body from its
// node it has no graph: it stays idle and cannot be hit.

#include <array>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <string>

#include "Gfx/Animation/Animation.h"
#include "Gfx/Spline/Spline.h"
#include "Win/Math/Xfm.h"
#include "entities/boss_fight/boss_fight.h"
#include "entities/boss_fight/graph_boss.h"
#include "entities/boss_pizza_oven/pizza.h"
#include "entities/boss_pizza_oven/pizza_directions.h"
#include "entities/fan/fan.h"
#include "world/anim_graph/anim_graph.h"
#include "world/dynamic_collision/dynamic_collision.h"
#include "world/entity/cast_base.h"
#include "world/entity/local.h"
#include "world/entity/mortal.h"
#include "world/level_particles/particle_system.h"
#include "world/reactions/collider.h"

namespace tal {

class boss_pizza_oven : public graph_boss {
public:
    using vec3 = Ostrel::Matrix<1, 3, float>;

    static constexpr const char* model_name = "Pizza_Oven.model";
    static constexpr int ring_size = 80;
    static constexpr int fan_count = 3;
    static constexpr int pattern_count = 3;
    static constexpr int pattern_offset = 120;

    enum graph_state { idle = 0, get_hit = 1, attack = 2, attack_fire = 3, angry = 4, death = 5, state_count };
    enum pattern { fans_pattern = 0, walls_pattern = 1, pairs_pattern = 2, fire_pattern = 3 };
    // The fight states: the oven's third is a recovery.
    static constexpr int recovering = boss_fight::panic;

    boss_pizza_oven(const boost::shared_ptr<animation_events_handler>& handler, int id,
                    const boost::weak_ptr<avatar>& player, const vec3& position,
                    const boost::shared_ptr<event_system>& events,
                    const std::array<Ostrel::Reference<Ostrel::Spline>, fan_count>& routes, const xfm& camera_centre,
                    const xfm& waypoint, const boost::shared_ptr<sound_engine>& sound,
                    const boost::shared_ptr<particle_system>& particles,
                    const boost::shared_ptr<pickup_space>& pickups);

    // The node's shapes become the oven's body and carry its model; hits on them reach the hit rule.
    void attach_body(const boost::shared_ptr<dynamic_collision>& body, const xfm& transform);
    // "Start Pizza": the intro, again from its start whenever it fires.
    void start();

    std::string type_name() const override { return "boss_pizza_oven"; }
    tal::reaction reaction() const override;

    void on_contact(const Ostrel::Solid::CollideInfo3& contact) override;

    // What tests read.
    const boss_fight& fight() const { return m_fight; }
    const anim_graph* graph() const { return m_graph.get(); }
    const std::array<int, pattern_count>& patterns() const { return m_patterns; }
    int pattern_step() const { return m_pattern_step; }
    int ring_index() const { return m_ring_index; }
    const boost::shared_ptr<pizza>& ring_slot(int slot) const { return m_pizzas[slot]; }
    boost::shared_ptr<fan> fan_at(int index) const { return m_fans[index].lock(); }
    const vec3& pizza_point() const { return m_pizza_point; }

    // Throws one pizza in direction 0 to 15 from the pizza point; the oldest in the ring goes.
    void throw_pizza(int direction);

private:
    static int choose_transition(void* self, int current, int requested);
    static void on_state_entered(void* self, anim_graph* graph, int state);

    void step() override;
    void play_barrage();
    void drop_spent_pizzas();
    void step_waiting();
    void step_intro();
    void begin_attack();
    void step_attack();
    void step_vulnerable();
    void step_recovering();
    void run_pattern(int which);
    void finish_pattern();
    void throw_all_but(int left_out);
    void empty_ring();
    void release_fans();
    void dismiss_fans();

    int m_id;
    boss_fight m_fight;
    std::array<boost::shared_ptr<pizza>, ring_size> m_pizzas;
    std::array<boost::weak_ptr<fan>, fan_count> m_fans;
    int m_ring_index = 0;
    // The tile sequence the next recovery plays.
    int m_tile_sequence = 0;
    std::array<vec3, pizza_direction_count> m_directions;
    std::array<Ostrel::Reference<Ostrel::Animation>, state_count> m_clips;
    vec3 m_pizza_point{};
    std::array<Ostrel::Reference<Ostrel::Spline>, fan_count> m_routes;
    xfm m_camera_centre;
    xfm m_waypoint;
    std::array<int, pattern_count> m_patterns{};
    int m_pattern_step = 0;
    boost::shared_ptr<sound_engine> m_sound;
    boost::shared_ptr<particle_system> m_particles;
    boost::shared_ptr<pickup_space> m_pickups;
    bool m_barrage = false;
};

boost::shared_ptr<boss_pizza_oven>
make_boss_pizza_oven(const boost::shared_ptr<animation_events_handler>& handler, int id,
                     const boost::weak_ptr<avatar>& player, const Ostrel::Matrix<1, 3, float>& position,
                     const boost::shared_ptr<event_system>& events, const Ostrel::Reference<Ostrel::Spline>& route_1,
                     const Ostrel::Reference<Ostrel::Spline>& route_2, const Ostrel::Reference<Ostrel::Spline>& route_3,
                     const Ostrel::Xfm<3, float>& camera_centre, const Ostrel::Xfm<3, float>& waypoint,
                     const boost::shared_ptr<sound_engine>& sound, const boost::shared_ptr<particle_system>& particles,
                     const boost::shared_ptr<pickup_space>& pickups);

}  // namespace tal
