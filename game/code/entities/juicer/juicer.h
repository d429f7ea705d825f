#pragma once
// A patrolling enemy that walks the route its level node belongs to: the red and the purple juicer
// and the chattering skull. On an open route it walks to one end, turns on the spot by half a turn
// in 61 frames and walks back; on a closed route it loops for ever. Any blow or carried object
// knocks it down, and it leaves the level scattering coins. It pushes the avatar along its way.

#include <boost/shared_ptr.hpp>

#include "Gfx/Spline/Spline.h"
#include "entities/enemy_frame/walking_enemy.h"
#include "world/entity/point.h"

namespace tal {

class juicer : public walking_enemy, public point {
public:
    enum state_id { idle, move, get_hit, state_count };
    enum variant_id { red, purple, skull };

    // Frames of a turn beyond the first; each turns a 60th of half a turn.
    static constexpr int turn_frames = 60;

    juicer(const boost::shared_ptr<animation_events_handler>& handler, int id, int variant,
           const Ostrel::Reference<Ostrel::Spline>& route);
    ~juicer();

    tal::reaction reaction() const override;
    Ostrel::Matrix<1, 3, float> position() const override { return local::position; }

    float distance() const { return m_distance; }
    float sign() const { return m_sign; }
    float speed() const { return m_speed; }

private:
    // The route here is never empty.
    juicer(const boost::shared_ptr<animation_events_handler>& handler, int id, int variant,
           const Ostrel::Reference<Ostrel::Spline>& route, int);

    void update() override;
    void turn_around();
    void walk();
    void face(float extra);
    void on_contact(const Ostrel::Solid::CollideInfo3& contact) override;

    static int choose_transition(void* self, int current, int requested);
    static void on_state_entered(void* self, anim_graph* graph, int state);

    Ostrel::Reference<Ostrel::Animation> m_clips[state_count];
    Ostrel::Reference<Ostrel::Spline> m_route;
    Ostrel::Matrix<1, 3, float> m_direction;
    float m_route_length;
    float m_distance = 0.0f;
    float m_sign = 1.0f;
    int m_turn_counter = 0;
    float m_speed;
};

// An empty route stands the juicer at the origin.
boost::shared_ptr<juicer> make_juicer(const boost::shared_ptr<animation_events_handler>& handler, int id, int variant,
                                      const Ostrel::Reference<Ostrel::Spline>& route);

}  // namespace tal
