/*
 * Declares a booth that ties together the locality giving it its spaces, the contacts that start
 * it and a process that steps its current phase. The phase, the clip times and the two occupancy
 * flags are its whole running state, and the read-only accessors expose most of it. It must be
 * owned by a shared_ptr, because posing hands out a shared reference to the booth.
 */
#pragma once
// The shrink booth: it idles until the avatar steps in, then plays its activation and
// deactivation, saying when the avatar is taken in and when the activation has run its course.
// The avatar must leave the booth before it starts again.

#include <boost/enable_shared_from_this.hpp>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <string>

#include "Gfx/Process/Process.h"
#include "Solid/Space3.h"
#include "Win/Math/Xfm.h"
#include "entities/prop_pose/prop_pose.h"
#include "world/entity/local.h"
#include "world/entity/mortal.h"

namespace tal {

class shrinker : public boost::enable_shared_from_this<shrinker>, public mortal, public local {
public:
    static constexpr const char* model_name = "ShrinkMachine.model";
    enum class phase { idle, activating, deactivating };

    shrinker(const boost::shared_ptr<animation_events_handler>& handler, const Ostrel::Xfm<3, float>& transform);
    shrinker(const shrinker&) = delete;
    shrinker& operator=(const shrinker&) = delete;
    ~shrinker();

    // Called once per activation, before the phase changes from idle.
    void set_on_activation_start(const boost::function<void()>& callback) { m_on_activation_start = callback; }
    void set_on_activation_end(const boost::function<void()>& callback) { m_on_activation_end = callback; }

    std::string type_name() const override { return "shrinker"; }
    void enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                        Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space) override;
    void leave_locality() override;

    void on_contact(const Ostrel::Solid::CollideInfo3& contact);

    phase current_phase() const { return m_phase; }
    float time() const { return m_time; }
    bool occupied() const { return m_occupied; }
    const prop_pose& pose() const { return m_pose; }

private:
    // The process calls back with a bare pointer, so these static functions turn it back into the
    // booth and call the member step.
    static void idle_step(void* self) { static_cast<shrinker*>(self)->idle(); }
    static void activate_step(void* self) { static_cast<shrinker*>(self)->activate(); }
    static void deactivate_step(void* self) { static_cast<shrinker*>(self)->deactivate(); }
    void idle();
    void activate();
    void deactivate();
    void begin(phase next, const Ostrel::Reference<Ostrel::Animation>& clip);
    void pose_step();

    float m_time = 0;
    // The time of the last pose, used as the start of the interval the next pose covers.
    float m_previous_time = 0;
    // Whether a touch came since the last idle step; the other two phases leave it as it is.
    bool m_touched = false;
    // True from the touch that starts the booth until an idle step finds no touch, and so
    // throughout activation and deactivation.
    bool m_occupied = false;
    phase m_phase = phase::idle;
    boost::function<void()> m_on_activation_end;
    boost::function<void()> m_on_activation_start;
    // Must stay ahead of the three clips, which the constructor looks up through it.
    prop_pose m_pose;
    Ostrel::Reference<Ostrel::Animation> m_idle;
    Ostrel::Reference<Ostrel::Animation> m_activate;
    Ostrel::Reference<Ostrel::Animation> m_deactivate;
    // Last, so that it is destroyed before the pose and the clips its steps use.
    Ostrel::Process m_process;
};

boost::shared_ptr<shrinker> make_shrinker(const boost::shared_ptr<animation_events_handler>& handler,
                                          const Ostrel::Xfm<3, float>& transform);

}  // namespace tal
