#pragma once
// The human enemy of the city levels: it stands idle until the avatar comes within its alert
// range at full size, plays an alert, then charges in a straight line along the direction it chose
// when it set off, speeding up as it goes. A charge that bumps into the avatar turns into a hug
// that holds the avatar at the agent's "Dummy001" node for as long as "Hug_Intro" plays; a charge
// into a wall leaves it dizzy. A weapon blow, a death zone, or any blow while dizzy knocks it
// down, and it leaves the level scattering coins. The boss agent charges without an alert,
// bounces off walls, never hugs and knocks the avatar away on touch.

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "entities/enemy_frame/walking_enemy.h"
#include "entities/enemy_frame/world_sphere_contacts.h"
#include "world/entity/target.h"

namespace tal {

class agent : public walking_enemy {
public:
    enum state_id { idle, walk, hug, hug_intro, hug_outro, dizzy, get_hit, recover, hit_wall, alert, state_count };
    // Which model, and the boss agent's rules for 2.
    enum model_index { plain_agent, cop, boss_agent };

    // The activity counter must pass it before the agent alerts or hugs.
    static constexpr int active_after = 200;
    static constexpr float start_speed = 0.1f;
    static constexpr float top_speed = 0.2f;
    // From the start speed to the top speed in 180 frames.
    static constexpr float speed_step = (top_speed - start_speed) / 180.0f;
    // Charging, it can be pushed; otherwise nothing moves it.
    static constexpr float charging_mass = 10.0f;

    agent(const boost::shared_ptr<animation_events_handler>& handler, int id, const Ostrel::Xfm<3, float>& transform,
          const boost::weak_ptr<const target>& avatar, int model);
    ~agent();

    tal::reaction reaction() const override;
    void set_alert_range(int range) { m_alert_range_squared = range * range; }

    int activity_counter() const { return m_counter; }
    float speed() const { return m_speed; }
    const Ostrel::Matrix<1, 3, float>& chase_direction() const { return m_chase_direction; }
    bool holds_body() const { return !m_hugged.expired(); }

private:
    bool is_boss() const { return m_model == boss_agent; }
    bool at_full_size(const target& avatar) const;

    void update() override;
    void update_idle(const boost::shared_ptr<const target>& avatar);
    void update_alert(const boost::shared_ptr<const target>& avatar);
    void update_walk();
    void update_hug_intro();
    void aim_at(const target& avatar);
    void clear_aim();

    void on_contact(const Ostrel::Solid::CollideInfo3& contact) override;
    void on_body_contact(const Ostrel::Solid::CollideInfo3& contact) override;
    void take_hold(tal::creature& body);
    // What befalls the agent within one frame: a knock-down outranks a hug, and a hug a wall,
    // whichever comes first.
    void request_ranked(int state);

    static int choose_transition(void* self, int current, int requested);
    static void on_state_entered(void* self, anim_graph* graph, int state);

    Ostrel::Reference<Ostrel::Animation> m_clips[state_count];
    boost::weak_ptr<const target> m_target;
    Ostrel::Matrix<1, 3, float> m_chase_aim{};
    Ostrel::Matrix<1, 3, float> m_chase_direction{};
    boost::weak_ptr<tal::creature> m_hugged;
    int m_alert_range_squared = 36;
    int m_counter;
    float m_speed = start_speed;
    int m_model;
    Ostrel::Matrix<1, 3, float> m_last_position;
    // The rank of what was asked for since the last update began.
    int m_contact_request_rank = 0;
    world_sphere_contacts m_world_sphere;
};

boost::shared_ptr<agent> make_agent(const boost::shared_ptr<animation_events_handler>& handler, int id,
                                    const Ostrel::Xfm<3, float>& transform, const boost::weak_ptr<const target>& avatar,
                                    int model);

}  // namespace tal
