#pragma once
// A flying enemy that keeps to its route at a fixed speed: along an open route it flies to one end,
// turns on the spot by half a turn and flies back; a closed route it loops. It floats exactly on
// the route, never pushed and never falling, pushes the avatar along its flight on touch, and any
// blow knocks it down, scattering coins. A boss that brought it may dismiss it: it plays its hit
// and leaves without coins.

#include <boost/shared_ptr.hpp>

#include "Gfx/Spline/Spline.h"
#include "entities/enemy_frame/walking_enemy.h"
#include "world/entity/point.h"

namespace tal {

class fan : public walking_enemy, public point {
public:
    enum state_id { idle, move, get_hit, state_count };

    static constexpr float speed = 0.15f;
    // The turn at an open end: half a turn in this many frames.
    static constexpr int turn_frames = 60;
    static constexpr float push_strength = 10.0f;

    // The route is not null (make_fan stands in for a missing one).
    fan(const boost::shared_ptr<animation_events_handler>& handler, int id,
        const Ostrel::Reference<Ostrel::Spline>& route);
    ~fan();

    tal::reaction reaction() const override;
    Ostrel::Matrix<1, 3, float> position() const override { return local::position; }

    void dismiss();

    bool dismissed() const { return m_dismissed; }
    float distance() const { return m_distance; }
    float sign() const { return m_sign; }
    int turn_counter() const { return m_turn_counter; }
    // The angle about the vertical the model last turned to.
    float facing() const { return m_facing; }

private:
    void update() override;
    void turn();
    void fly();
    void face(float extra_turn);
    void on_contact(const Ostrel::Solid::CollideInfo3& contact) override;

    static int choose_transition(void* self, int current, int requested);
    static void on_state_entered(void* self, anim_graph* graph, int state);

    Ostrel::Reference<Ostrel::Animation> m_clips[state_count];
    Ostrel::Reference<Ostrel::Spline> m_route;
    float m_route_length;
    Ostrel::SplineVector m_direction;
    float m_distance = 0;
    float m_sign = 1;
    int m_turn_counter = 0;
    float m_facing = 0;
    bool m_dismissed = false;
};

// Without a route (a level node naming none that exists) the fan hovers at the origin.
boost::shared_ptr<fan> make_fan(const boost::shared_ptr<animation_events_handler>& handler, int id,
                                const Ostrel::Reference<Ostrel::Spline>& route);

}  // namespace tal
