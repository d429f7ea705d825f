#pragma once
// The two-state animated switch of the levels (levers, gates, platforms, traps): flipped by
// contacts or level events between an off pose and an on pose, with one clip played both ways or
// an on and an off clip, optionally along a route, reporting each state it reaches.

#include <boost/enable_shared_from_this.hpp>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <string>

#include "Gfx/Process/Process.h"
#include "Gfx/Spline/Spline.h"
#include "entities/prop_pose/prop_pose.h"
#include "services/re/name.h"
#include "world/entity/cast_base.h"
#include "world/entity/local.h"
#include "world/entity/mortal.h"
#include "world/entity/point.h"
#include "world/reactions/collider.h"

namespace tal {

class toggle : public boost::enable_shared_from_this<toggle>,
               public cast_base,
               public collider,
               public mortal,
               public local,
               public point {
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
    toggle(const toggle&) = delete;
    toggle& operator=(const toggle&) = delete;
    ~toggle();

    // Keeps posing the model while out of view.
    void set_pose_refresh() { m_pose_refresh = true; }
    void set_animation_time(float seconds) { m_animation_time = seconds; }
    void set_on_reach_on(const boost::function<void()>& callback) { m_on_reach_on = callback; }
    void set_on_reach_off(const boost::function<void()>& callback) { m_on_reach_off = callback; }
    void set_on_animation_starts(const boost::function<void()>& callback) { m_on_animation_starts = callback; }
    // The mask is tested against a contact's matched bits.
    void set_trigger(const boost::shared_ptr<dynamic_collision>& collision, const char* hit_type, int mask);

    void flip();
    void goto_on();
    void goto_off();

    tal::reaction reaction() const override;
    std::string type_name() const override { return m_pose.type_name("toggle"); }
    void enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                        Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space) override;
    void leave_locality() override;
    Ostrel::Matrix<1, 3, float> position() const override { return local::position; }

    bool is_on() const { return m_on; }
    bool moving() const { return m_motion.GetCallback().function != nullptr; }
    float progress() const { return m_position; }
    float speed() const { return m_speed; }
    const prop_pose& pose() const { return m_pose; }
    const Ostrel::Reference<Ostrel::Model>& model() const { return m_pose.model(); }
    void on_contact(const Ostrel::Solid::CollideInfo3& contact);

private:
    static void motion_step(void* self);
    static void animation_step(void* self);
    void move();
    void animate();
    // Between its rests: what a flip finds.
    bool in_motion() const;
    float play_length() const;
    float applied_time() const;

    boost::shared_ptr<animation_events_handler> m_handler;
    re::name m_hit_type;
    float m_position = 0;
    float m_applied_time = 0;
    bool m_flip_mode = false;
    bool m_on = false;
    float m_speed = 0;
    Ostrel::Matrix<1, 3, float> m_velocity{0, 0, 0};
    float m_animation_time = 0;
    boost::function<void()> m_on_animation_starts;
    boost::function<void()> m_on_reach_on;
    boost::function<void()> m_on_reach_off;
    Ostrel::Reference<Ostrel::ProcessSpace> m_process_space;
    Ostrel::Reference<Ostrel::Spline> m_route;
    bool m_turn_on_route;
    Ostrel::Xfm<3, float> m_base;
    prop_pose m_pose;
    Ostrel::Reference<Ostrel::Animation> m_on_animation;
    // A separate off clip was named; it may be missing, an empty clip.
    bool m_has_off_animation;
    Ostrel::Reference<Ostrel::Animation> m_off_animation;
    Ostrel::Process m_motion;
    Ostrel::Process m_animation;
    int m_contact_mask = 0;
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
