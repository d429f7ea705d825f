#pragma once
// The level's generic animated prop: a model playing one animation between its first and last
// frame, forward or backward, optionally carrying itself along a route, started by level events
// or by being touched, hit, shot or fed, and announcing its progress through callbacks.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <string>

#include "entities/prop_pose/posed_prop.h"

namespace tal {

class animated : public posed_prop {
public:
    // make_animated's flags.
    static constexpr int turn_on_route = 1;
    static constexpr int with_effects = 2;
    static constexpr int looping = 4;
    // set_play_trigger's flags.
    static constexpr int on_touch = 1, on_action = 2, on_hit = 4, on_weapon = 8, once = 32, on_cannon_ball = 64,
                         on_cauldron = 128;
    // Last-frame modes.
    static constexpr int persist = 0, die_at_end = 1, blink_out = 2;

    animated(const boost::shared_ptr<animation_events_handler>& handler, int id, const Ostrel::Xfm<3, float>& transform,
             const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
             const Ostrel::Reference<Ostrel::Resource>& model, const char* animation_name,
             const Ostrel::Reference<Ostrel::Spline>& route, int flags);
    void set_last_frame_mode(int mode) { m_last_frame_mode = mode; }
    void set_on_resume_play(const boost::function<void()>& callback) { m_on_resume_play = callback; }
    void set_on_enter_pause(const boost::function<void()>& callback) { m_on_enter_pause = callback; }
    void set_on_last_frame(const boost::function<void()>& callback) { m_on_last_frame = callback; }
    void set_play_trigger(const boost::shared_ptr<dynamic_collision>& collision, const char* hit_type, int flags);

    bool play_forward() { return play(1); }
    bool play_reverse() { return play(-1); }
    // Whether it started: a playing prop ignores it.
    bool play(int direction);
    void pause();

    std::string type_name() const override { return m_pose.type_name("animated"); }
    int contact_mask() const { return m_contact_mask; }
    void on_contact(const Ostrel::Solid::CollideInfo3& contact);

private:
    void move() override;
    void reach_forward_end();
    void trigger();

    bool m_loop;
    boost::function<void()> m_on_resume_play;
    boost::function<void()> m_on_enter_pause;
    boost::function<void()> m_on_last_frame;
    bool m_cannon_ball = false, m_cauldron = false, m_hit = false, m_weapon = false, m_once = false;
    int m_last_frame_mode = persist;
};

boost::shared_ptr<animated> make_animated(const boost::shared_ptr<animation_events_handler>& handler, int id,
                                          const Ostrel::Xfm<3, float>& transform,
                                          const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                                          const Ostrel::Reference<Ostrel::Resource>& model, const char* animation_name,
                                          const Ostrel::Reference<Ostrel::Spline>& route, int flags);

}  // namespace tal
