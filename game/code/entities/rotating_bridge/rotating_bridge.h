/*
 * Models the deck's angle as a pair of clip times, current and target, and turns every quarter or
 * half turn request into a signed time offset handed to turn. Two processes, one for the turn and
 * one for the pose, have static entry points taking the bridge as a raw pointer. Whether the turn
 * process sits in a process space is the only record of the deck being in motion. Callers can
 * listen for the start and stop of a movement and for actions on the deck through three stored
 * callbacks.
 */
#pragma once
// A bridge deck that level events turn by quarter and half turns. Its model's first clip is one
// whole turn, so the deck's angle is a time in that clip; turns asked for while it moves add up.

#include <boost/enable_shared_from_this.hpp>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <string>

#include "Gfx/Animation/AnimationInstance.h"
#include "Gfx/Process/Process.h"
#include "Gfx/Visible/Visible.h"
#include "world/animation_events/animation_events_handler.h"
#include "world/dynamic_collision/dynamic_collision.h"
#include "world/entity/cast_base.h"
#include "world/entity/local.h"
#include "world/entity/mortal.h"
#include "world/reactions/collider.h"

namespace tal {

class rotating_bridge : public cast_base,
                        public collider,
                        public mortal,
                        public local,
                        public boost::enable_shared_from_this<rotating_bridge> {
public:
    static constexpr const char* model_name = "RuradoVezuz_Bridge_Top.model";

    rotating_bridge(const boost::shared_ptr<animation_events_handler>& handler, int id,
                    const Ostrel::Xfm<3, float>& transform,
                    const Ostrel::Reference<Ostrel::ProcessSpace>& process_space);
    rotating_bridge(const rotating_bridge&) = delete;
    rotating_bridge& operator=(const rotating_bridge&) = delete;
    ~rotating_bridge();

    // The deck's shapes, which follow its pose; actions and hits on them reach on-acted-on.
    void attach_body(const boost::shared_ptr<dynamic_collision>& body);
    // Each event holds one callback: setting another replaces it, and an empty function clears it.
    void set_on_start_moving(const boost::function<void()>& callback) { m_on_start_moving = callback; }
    void set_on_stop_moving(const boost::function<void()>& callback) { m_on_stop_moving = callback; }
    void set_on_acted_on(const boost::function<void()>& callback) { m_on_acted_on = callback; }

    // The offset is clip time, not degrees: with a clip of 8 seconds a quarter turn is 0.25 * 8 =
    // 2 and a half turn is 4, the sign giving the direction. Scaling by 0.25 or 0.5 is exact in
    // binary floating point, so two quarters equal one half to the last bit.
    void turn_plus_90() { turn(0.25f * m_duration); }
    void turn_minus_90() { turn(-0.25f * m_duration); }
    void turn_plus_180() { turn(0.5f * m_duration); }
    void turn_minus_180() { turn(-0.5f * m_duration); }
    void turn(float delta);

    tal::reaction reaction() const override;
    std::string type_name() const override { return "rotating_bridge"; }
    void enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                        Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space) override;
    void leave_locality() override;

    float current_time() const { return m_current_time; }
    float target_time() const { return m_target_time; }
    // There is no separate flag to keep in step: taking m_turn out of its space is what makes this
    // false.
    bool turning() const { return m_turn.Space() != nullptr; }
    const Ostrel::Reference<Ostrel::AnimationInstance>& instance() const { return m_instance; }
    void on_contact(const Ostrel::Solid::CollideInfo3& contact);

private:
    static void turn_step(void* self);
    static void pose_step(void* self);
    void step_turn();
    void pose();

    boost::shared_ptr<animation_events_handler> m_handler;
    Ostrel::Reference<Ostrel::ProcessSpace> m_process_space;
    // Single precision, compared exactly: turns land on sums of quarter durations.
    float m_current_time;
    float m_target_time;
    boost::shared_ptr<dynamic_collision> m_body;
    boost::function<void()> m_on_start_moving;
    boost::function<void()> m_on_stop_moving;
    boost::function<void()> m_on_acted_on;
    Ostrel::VisibleModel m_visible;
    // Members are built in declaration order, so the duration may be worked out from m_visible but
    // must not read m_instance, which is built after it.
    float m_duration;
    Ostrel::Reference<Ostrel::AnimationInstance> m_instance;
    // The processes are declared last and so destroyed first, while the instance, the model and
    // the callbacks still exist.
    Ostrel::Process m_turn;
    Ostrel::Process m_pose;
};

// Returns shared ownership because shared_from_this works only once a shared_ptr owns the bridge,
// and therefore not inside its constructor.
boost::shared_ptr<rotating_bridge> make_rotating_bridge(const boost::shared_ptr<animation_events_handler>& handler,
                                                        int id, const Ostrel::Xfm<3, float>& transform,
                                                        const Ostrel::Reference<Ostrel::ProcessSpace>& process_space);

}  // namespace tal
