#pragma once
// A stationary sentry: it turns toward the avatar at most pi/120 a frame and, after tracking it
// for 181 frames, fires its one beam along its facing. Any blow of the avatar destroys it, and it
// leaves the level scattering coins; a blow it survives plays its hit and takes it back to what it
// was doing. Without a live avatar it idles.

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "entities/enemy_frame/walking_enemy.h"
#include "entities/robot/robot_beam.h"
#include "world/entity/target.h"

namespace tal {

class robot : public walking_enemy {
public:
    enum state_id { idle, move, fire_intro, fire, fire_outro, get_hit, state_count };

    // It fires once the tracking counter is above this.
    static constexpr float tracking_frames = 180.0f;
    static constexpr float beam_speed = 20.0f;
    static constexpr float mass = 100000.0f;

    robot(const boost::shared_ptr<animation_events_handler>& handler, int id, const Ostrel::Xfm<3, float>& transform,
          const boost::weak_ptr<const target>& avatar);
    ~robot();

    tal::reaction reaction() const override;

    float facing() const { return m_facing; }
    float health() const { return m_health; }
    float tracking_counter() const { return m_counter; }
    const robot_beam& beam() const { return m_beam; }

private:
    void update() override;
    void track();
    void fire_beam();
    void on_contact(const Ostrel::Solid::CollideInfo3& contact) override;

    static int choose_transition(void* self, int current, int requested);
    static void on_state_entered(void* self, anim_graph* graph, int state);

    Ostrel::Reference<Ostrel::Animation> m_clips[state_count];
    float m_health = 1.0f;
    float m_facing;
    int m_resume_state = 0;
    float m_counter = 0;
    boost::weak_ptr<const target> m_target;
    robot_beam m_beam;
};

boost::shared_ptr<robot> make_robot(const boost::shared_ptr<animation_events_handler>& handler, int id,
                                    const Ostrel::Xfm<3, float>& transform,
                                    const boost::weak_ptr<const target>& avatar);

}  // namespace tal
