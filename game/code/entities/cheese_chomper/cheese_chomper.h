#pragma once
// A walking enemy that slides across the floor at a constant speed of 5, bounces off walls and off
// gently sloped ground like a ball on a table, picks a new heading when something has slowed it
// down, pushes the avatar aside on touch and dies from one blow, scattering coins.

#include <boost/shared_ptr.hpp>

#include "entities/enemy_frame/walking_enemy.h"
#include "world/entity/point.h"

namespace tal {

class cheese_chomper : public walking_enemy, public point {
public:
    enum state_id { move, death, state_count };

    static constexpr float speed = 5.0f;
    static constexpr float push_factor = 0.2f;

    cheese_chomper(const boost::shared_ptr<animation_events_handler>& handler, int id,
                   const Ostrel::Xfm<3, float>& transform);
    ~cheese_chomper();

    tal::reaction reaction() const override;
    Ostrel::Matrix<1, 3, float> position() const override { return local::position; }

    Ostrel::Matrix<1, 3, float> velocity() const { return (*body().body())->GetVelocity(); }

private:
    void update() override;
    void on_contact(const Ostrel::Solid::CollideInfo3& contact) override;
    void on_body_contact(const Ostrel::Solid::CollideInfo3& contact) override;
    // Turns the motion by the horizontal part of w at full speed and takes the step back.
    void bounce(const Ostrel::Matrix<1, 3, float>& w);

    static int choose_transition(void* self, int current, int requested);
    static void on_state_entered(void* self, anim_graph* graph, int state);

    Ostrel::Matrix<1, 3, float> m_last_position;
};

boost::shared_ptr<cheese_chomper> make_cheese_chomper(const boost::shared_ptr<animation_events_handler>& handler,
                                                      int id, const Ostrel::Xfm<3, float>& transform);

}  // namespace tal
