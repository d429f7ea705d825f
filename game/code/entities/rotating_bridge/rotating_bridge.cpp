/*
 * Turns a bridge by moving a time along its animation. turn shifts the target time, step_turn
 * brings the current time toward it, and pose carries the current time over to the model, the
 * events and the body. The two steps run as separate processes: the turn in the process space
 * given at construction, the pose in the one given on entering the locality. A turn can therefore
 * advance while the bridge is out of view, and the pose catches up after it returns.
 */
#include "entities/rotating_bridge/rotating_bridge.h"

#include <algorithm>
#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

#include "Gfx/Model/Model.h"
#include "world/reactions/reaction.h"

namespace tal {

namespace {

constexpr float bridge_view_radius = 5.0f;
constexpr std::uint32_t max_events = 32;

Ostrel::Reference<Ostrel::Animation> whole_turn(const Ostrel::Reference<Ostrel::Model>& model)
{
    return Ostrel::Animation::Get(*model->GetResource(), 0);
}

}  // namespace

rotating_bridge::rotating_bridge(const boost::shared_ptr<animation_events_handler>& handler, int id,
                                 const Ostrel::Xfm<3, float>& transform,
                                 const Ostrel::Reference<Ostrel::ProcessSpace>& process_space)
    : collider(id),
      local(transform.t, bridge_view_radius),
      m_handler(handler),
      m_process_space(process_space),
      m_visible(nullptr, Ostrel::Model::GetByName(model_name, 0), transform, transform),
      m_turn(nullptr, {this, &rotating_bridge::turn_step}),
      m_pose(nullptr, {this, &rotating_bridge::pose_step})
{
    touched = this;
    const Ostrel::Reference<Ostrel::Animation> animation = whole_turn(m_visible.GetModel());
    m_duration = animation->GetDuration();
    // Far from 0, so that turns either way never reach it.
    m_current_time = m_target_time = 100.0f * m_duration;
    // Created at the starting time, so pose finds nothing to do until the first turn.
    m_instance = Ostrel::AnimationInstance::Create(*m_visible.GetModel()->GetRig(), animation, m_current_time);
    m_visible.SetPose(*m_instance->GetPose());
}

rotating_bridge::~rotating_bridge()
{
    if (m_body) {
        // The handler holds a plain pointer to this bridge and the body is shared, so it may live
        // on; the handler is removed before the bridge is gone.
        m_body->set_contact_handler({});
        m_body->leave();
    }
}

void rotating_bridge::attach_body(const boost::shared_ptr<dynamic_collision>& body)
{
    // Needs the instance's pose, which the constructor has made ready. No space is entered here,
    // so a body attached in view joins at the next enter_locality.
    m_body = body;
    m_body->set_pose(*m_instance->GetPose());
    m_body->set_transform(m_visible.GetTransform());
    m_body->set_contact_handler(boost::bind(&rotating_bridge::on_contact, this, boost::placeholders::_1));
}

void rotating_bridge::turn(float delta)
{
    // The delta is in animation time and adds to a turn still under way: with a duration of 2 the
    // target starts at 200, and two calls with 0.5 bring it to 201.
    m_target_time += delta;
    if (m_target_time == m_current_time) {
        m_turn.SetSpace(nullptr);
        return;
    }
    m_turn.SetSpace(m_process_space);
    // Runs on each call that leaves a distance to cover, even if the bridge was already moving.
    if (m_on_start_moving)
        m_on_start_moving();
}

void rotating_bridge::turn_step(void* self)
{
    static_cast<rotating_bridge*>(self)->step_turn();
}

void rotating_bridge::step_turn()
{
    // A whole turn takes 50 steps. With a duration of 2 a step is 0.04, so a turn of 0.5 takes 12
    // full steps and a shorter 13th; min and max make the last one land exactly on the target,
    // which the equality tests rely on.
    const float step = 0.02f * m_duration;
    if (m_current_time < m_target_time)
        m_current_time = std::min(m_current_time + step, m_target_time);
    else
        m_current_time = std::max(m_current_time - step, m_target_time);
    if (m_current_time != m_target_time)
        return;
    // The process stops before the callback runs, so a callback that calls turn again starts it
    // anew without being undone here.
    m_turn.SetSpace(nullptr);
    if (m_on_stop_moving)
        m_on_stop_moving();
}

void rotating_bridge::pose_step(void* self)
{
    static_cast<rotating_bridge*>(self)->pose();
}

void rotating_bridge::pose()
{
    // The instance's own time tells what was last shown. After a spell out of view the difference
    // can span many turn steps, whose events are then fetched in one call, up to 32 of them.
    const float old_time = m_instance->GetTime();
    if (m_current_time == old_time)
        return;
    m_instance->SetTime(m_current_time);
    m_visible.SetPose(*m_instance->GetPose());
    if (m_handler) {
        Ostrel::AnimationEvent events[max_events];
        const int count = m_instance->GetEvents(std::min(old_time, m_current_time), std::max(old_time, m_current_time),
                                                events, max_events);
        const Ostrel::Rig& rig = **m_instance->GetRig();
        // This pointer refers to m_visible but shares ownership of the whole bridge, so a handler
        // that keeps it keeps the bridge alive. shared_from_this needs the bridge to be held by a
        // shared_ptr, as make_rotating_bridge returns it.
        const boost::shared_ptr<Ostrel::VisibleModel> model(shared_from_this(), &m_visible);
        for (int i = 0; i < count; ++i)
            m_handler->handle(nullptr, model, events[i].bone < 0 ? "" : rig.GetBoneName(events[i].bone),
                              events[i].name);
    }
    if (m_body)
        m_body->update();
}

// Only a bridge at rest answers actions and hits.
void rotating_bridge::on_contact(const Ostrel::Solid::CollideInfo3& contact)
{
    // Either of the two bits is enough, and contacts during a turn are dropped, not kept for
    // later.
    if ((contact.bits & (4 | 8)) != 0 && m_current_time == m_target_time && m_on_acted_on)
        m_on_acted_on();
}

tal::reaction rotating_bridge::reaction() const
{
    return nothing_reaction();
}

void rotating_bridge::enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                                     Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                                     Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                                     Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space)
{
    m_visible.SetSpace(visible_space);
    // Only the pose process joins here; m_turn keeps to m_process_space and is started by turn
    // alone.
    m_pose.SetSpace(process_space);
    if (m_body)
        m_body->enter(process_space, body_space, trigger_space);
}

// A turn in progress goes on out of view.
void rotating_bridge::leave_locality()
{
    m_visible.SetSpace(nullptr);
    m_pose.SetSpace(nullptr);
    if (m_body)
        m_body->leave();
}

boost::shared_ptr<rotating_bridge> make_rotating_bridge(const boost::shared_ptr<animation_events_handler>& handler,
                                                        int id, const Ostrel::Xfm<3, float>& transform,
                                                        const Ostrel::Reference<Ostrel::ProcessSpace>& process_space)
{
    return boost::make_shared<rotating_bridge>(handler, id, transform, process_space);
}

}  // namespace tal
