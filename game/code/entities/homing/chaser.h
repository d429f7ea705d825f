#pragma once
// The vacuum a vacuum base releases: it rests at its home in front of the base, is startled when
// the avatar comes near and chases it, steering toward it at a limited turn rate; when the avatar
// escapes it drives back home and turns to its home heading. A shrunk avatar it touches is sucked
// up; a full-size one is pushed, and its blow knocks the chaser down with coins. Once in the level
// it stays there, running, until it ends.

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "entities/enemy_frame/walking_enemy.h"
#include "world/entity/target.h"

namespace tal {

class chaser : public walking_enemy {
public:
    enum state_id { idle, startle, spawn, chase, go_home, get_hit = 6, state_count };

    static constexpr float turn_speed = 3.14159265f / 2 / 40;
    static constexpr float chase_step = 0.0465f;
    static constexpr float return_step = 0.04f;
    // Closer than this (squared) to home it is there; headings closer than this are the same.
    static constexpr float home_squared = 0.03f;
    static constexpr float heading_tolerance = 0.03f;
    static constexpr float in_range_squared = 30.25f;

    // Home is the transform's position, the home heading its facing.
    chaser(const boost::shared_ptr<animation_events_handler>& handler, int id, const Ostrel::Xfm<3, float>& home,
           const boost::weak_ptr<const target>& avatar);
    ~chaser();

    tal::reaction reaction() const override;
    // Only the first time: afterwards it stays in the level whatever the locality does.
    void enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                        Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space) override;

    void request_chase() { graph().request_state(chase); }
    float facing() const;
    float home_heading() const { return m_home_heading; }
    bool at_home() const;
    bool faces_home() const;

private:
    void update() override;
    void update_chase(const target& avatar);
    void update_return();
    bool needs_turn(float heading) const;
    void turn_toward(float heading);
    bool in_range(const boost::shared_ptr<const target>& avatar) const;
    void on_contact(const Ostrel::Solid::CollideInfo3& contact) override;

    static int choose_transition(void* self, int current, int requested);
    static void on_state_entered(void* self, anim_graph* graph, int state);

    Ostrel::Reference<Ostrel::Animation> m_clips[state_count];
    Ostrel::Matrix<1, 3, float> m_home;
    float m_home_heading;
    float m_target_heading = 0.0f;
    boost::weak_ptr<const target> m_target;
    int m_turn_direction = 1;
};

boost::shared_ptr<chaser> make_chaser(const boost::shared_ptr<animation_events_handler>& handler, int id,
                                      const Ostrel::Xfm<3, float>& home, const boost::weak_ptr<const target>& avatar);

}  // namespace tal
