#pragma once
// What the level's played props (animated props, toggles) share: a posed model moved along its
// clip, and optionally along a route, by a motion step while it plays, shown by an animation step
// while it is in view, and reacting to contacts with the node's hit type.

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>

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

class posed_prop : public cast_base,
                   public collider,
                   public mortal,
                   public local,
                   public point,
                   public boost::enable_shared_from_this<posed_prop> {
public:
    posed_prop(const posed_prop&) = delete;
    posed_prop& operator=(const posed_prop&) = delete;

    void set_animation_time(float seconds) { m_animation_time = seconds; }

    tal::reaction reaction() const override;
    void enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                        Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space) override;
    void leave_locality() override;
    Ostrel::Matrix<1, 3, float> position() const override { return local::position; }

    float progress() const { return m_position; }
    float speed() const { return m_speed; }
    bool moving() const { return m_motion.GetCallback().function != nullptr; }
    const prop_pose& pose() const { return m_pose; }
    const Ostrel::Reference<Ostrel::Model>& model() const { return m_pose.model(); }
    const Ostrel::Xfm<3, float>& base_transform() const { return m_base; }

protected:
    posed_prop(const boost::shared_ptr<animation_events_handler>& handler, int id,
               const Ostrel::Xfm<3, float>& transform, const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
               const Ostrel::Reference<Ostrel::Resource>& model, const char* animation_name,
               const Ostrel::Reference<Ostrel::Spline>& route, bool turn_on_route, bool with_effects,
               float height_limit = local::default_height_limit);
    ~posed_prop();

    // Attaches the node's shapes; contacts reach the prop only once it sets their handler.
    void attach_trigger(const boost::shared_ptr<dynamic_collision>& collision, const char* hit_type);
    float play_length() const;
    float applied_time() const;
    // Sets the motion step going, and the animation step when the prop is in view.
    void start_motion();
    void stop_motion() { m_motion.SetCallback({}); }
    // Places the prop at its progress along the route, if it has one.
    void ride();
    void animate();

    // One motion step: the progress moves by the speed.
    virtual void move() = 0;

    boost::shared_ptr<animation_events_handler> m_handler;
    re::name m_hit_type;
    float m_animation_time = 0;
    float m_position = 0;
    // The clip time last shown.
    float m_applied_time = 0;
    float m_speed = 0;
    Ostrel::Matrix<1, 3, float> m_velocity{0, 0, 0};
    Ostrel::Reference<Ostrel::ProcessSpace> m_process_space;
    Ostrel::Reference<Ostrel::Spline> m_route;
    bool m_turn_on_route;
    Ostrel::Xfm<3, float> m_base;
    prop_pose m_pose;
    Ostrel::Process m_motion;
    Ostrel::Process m_animation;
    int m_contact_mask = 0;

private:
    static void motion_step(void* self);
    static void animation_step(void* self);
};

}  // namespace tal
