#pragma once
// The two-state animated switch of the levels (levers, gates, platforms, traps): flipped by
// contacts or level events between an off pose and an on pose, with one clip played both ways or
// an on and an off clip, optionally along a route, reporting each state it reaches.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <string>

#include "entities/prop_pose/posed_prop.h"

namespace tal {

class toggle : public posed_prop {
public:
    // make_toggle's flags.
    static constexpr int turn_on_route = 1;
    static constexpr int with_effects = 2;

    // An empty off name plays the on clip backward to turn off; "FLIP" does too, and a flip while
    // moving turns the toggle back.
    toggle(const boost::shared_ptr<animation_events_handler>& handler, int id, const Ostrel::Xfm<3, float>& transform,
           const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
           const Ostrel::Reference<Ostrel::Resource>& model, const char* on_animation, const char* off_animation,
           const Ostrel::Reference<Ostrel::Spline>& route, int flags, bool hit, bool weapon);

    // Keeps posing the model while out of view.
    void set_pose_refresh() { m_pose_refresh = true; }
    void set_on_reach_on(const boost::function<void()>& callback) { m_on_reach_on = callback; }
    void set_on_reach_off(const boost::function<void()>& callback) { m_on_reach_off = callback; }
    void set_on_animation_starts(const boost::function<void()>& callback) { m_on_animation_starts = callback; }
    // The mask is tested against a contact's matched bits.
    void set_trigger(const boost::shared_ptr<dynamic_collision>& collision, const char* hit_type, int mask);

    void flip();
    void goto_on();
    void goto_off();

    std::string type_name() const override { return m_pose.type_name("toggle"); }
    bool is_on() const { return m_on; }
    void on_contact(const Ostrel::Solid::CollideInfo3& contact);

private:
    void move() override;
    // Between its rests: what a flip finds.
    bool in_motion() const;

    bool m_flip_mode = false;
    bool m_on = false;
    boost::function<void()> m_on_animation_starts;
    boost::function<void()> m_on_reach_on;
    boost::function<void()> m_on_reach_off;
    Ostrel::Reference<Ostrel::Animation> m_on_animation;
    // A separate off clip was named; it may be missing, an empty clip.
    bool m_has_off_animation;
    Ostrel::Reference<Ostrel::Animation> m_off_animation;
    bool m_hit;
    bool m_weapon;
    bool m_pose_refresh = false;
};

boost::shared_ptr<toggle> make_toggle(const boost::shared_ptr<animation_events_handler>& handler, int id,
                                      const Ostrel::Xfm<3, float>& transform,
                                      const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                                      const Ostrel::Reference<Ostrel::Resource>& model, const char* on_animation,
                                      const char* off_animation, const Ostrel::Reference<Ostrel::Spline>& route,
                                      int flags, bool hit, bool weapon);

}  // namespace tal
