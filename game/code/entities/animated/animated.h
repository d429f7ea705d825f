#pragma once
// The level's generic animated prop: a model playing one animation between its first and last
// frame, forward or backward, optionally carrying itself along a route, started by level events
// or by being touched, hit, shot or fed, and announcing its progress through callbacks.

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

class animated : public cast_base,
                 public collider,
                 public mortal,
                 public local,
                 public point,
                 public boost::enable_shared_from_this<animated> {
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
    animated(const animated&) = delete;
    animated& operator=(const animated&) = delete;
    ~animated();

    void set_animation_time(float seconds) { m_animation_time = seconds; }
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

    tal::reaction reaction() const override;
    std::string type_name() const override { return m_pose.type_name("animated"); }
    void enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                        Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space) override;
    void leave_locality() override;
    Ostrel::Matrix<1, 3, float> position() const override { return local::position; }

    float progress() const { return m_position; }
    float speed() const { return m_speed; }
    int contact_mask() const { return m_contact_mask; }
    const prop_pose& pose() const { return m_pose; }
    const Ostrel::Reference<Ostrel::Model>& model() const { return m_pose.model(); }
    const Ostrel::Xfm<3, float>& base_transform() const { return m_base; }
    void on_contact(const Ostrel::Solid::CollideInfo3& contact);

private:
    static void motion_step(void* self);
    static void animation_step(void* self);
    void move();
    void animate();
    void reach_forward_end();
    void trigger();
    float play_length() const;
    float applied_time() const;
    bool playing_motion() const { return m_motion.GetCallback().function != nullptr; }

    boost::shared_ptr<animation_events_handler> m_handler;
    Ostrel::Process m_motion;
    Ostrel::Process m_animation;
    re::name m_hit_type;
    float m_animation_time = 0;
    float m_position = 0;
    float m_current_time = 0;
    float m_speed = 0;
    Ostrel::Matrix<1, 3, float> m_velocity{0, 0, 0};
    bool m_loop;
    boost::function<void()> m_on_resume_play;
    boost::function<void()> m_on_enter_pause;
    boost::function<void()> m_on_last_frame;
    Ostrel::Reference<Ostrel::ProcessSpace> m_process_space;
    Ostrel::Reference<Ostrel::Spline> m_route;
    bool m_turn_on_route;
    Ostrel::Xfm<3, float> m_base;
    int m_contact_mask = 0;
    bool m_cannon_ball = false, m_cauldron = false, m_hit = false, m_weapon = false, m_once = false;
    int m_last_frame_mode = persist;
    prop_pose m_pose;
};

boost::shared_ptr<animated> make_animated(const boost::shared_ptr<animation_events_handler>& handler, int id,
                                          const Ostrel::Xfm<3, float>& transform,
                                          const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                                          const Ostrel::Reference<Ostrel::Resource>& model, const char* animation_name,
                                          const Ostrel::Reference<Ostrel::Spline>& route, int flags);

}  // namespace tal
