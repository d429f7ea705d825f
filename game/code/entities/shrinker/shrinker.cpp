/*
 * Runs the booth as a cycle of three phases, stepped by one process whose callback is swapped with
 * the phase. A contact starts the activation; after that the clip lengths alone carry it through
 * deactivation and back to idle. Each step advances m_time by a sixtieth of a second and poses the
 * prop over the interval since the last pose. Contacts and steps share two flags, touched and
 * occupied, which together hold off a restart until the avatar has gone.
 */
#include "entities/shrinker/shrinker.h"

#include <boost/bind/bind.hpp>
#include <cmath>

#include "Gfx/Resource/Resource.h"
#include "Win/Os/Memory.h"
#include "world/dynamic_collision/dynamic_collision.h"

namespace tal {

namespace {

constexpr float shrinker_view_radius = 5.0f;
constexpr float frame_seconds = 1.0f / 60.0f;
// Every sphere the model names but the world's.
constexpr std::uint32_t shape_kinds = 0x1FC;
// The avatar's touch.
constexpr std::uint32_t touch_bit = 2;

// A missing clip counts as length 0, so activation or deactivation ends on its first step, and
// idle stays at 0 instead of passing a zero divisor to fmod.
float length_of(const Ostrel::Reference<Ostrel::Animation>& clip)
{
    return clip ? clip->GetDuration() : 0.0f;
}

}  // namespace

shrinker::shrinker(const boost::shared_ptr<animation_events_handler>& handler, const Ostrel::Xfm<3, float>& transform)
    : local(transform.t, shrinker_view_radius),
      m_pose(handler, transform, Ostrel::Resource::GetByName(model_name), "Idle", true),
      m_idle(m_pose.find_animation("Idle")),
      m_activate(m_pose.find_animation("Activate")),
      m_deactivate(m_pose.find_animation("Deactivate")),
      m_process(nullptr, {this, &shrinker::idle_step})
{
    m_pose.attach_collision(
        build_model_collision(shape_kinds, nullptr, boost::bind(&shrinker::on_contact, this, boost::placeholders::_1)));
}

shrinker::~shrinker()
{
    // The handler was bound to a raw this, so it must be gone before the booth is.
    m_pose.collision()->set_contact_handler({});
}

void shrinker::on_contact(const Ostrel::Solid::CollideInfo3& contact)
{
    if ((contact.bits & touch_bit) == 0)
        return;
    // Recorded even while occupied, since idle needs it to tell that the avatar is still there.
    m_touched = true;
    if (m_occupied)
        return;
    // Set before the callback, so that a contact arriving from inside it cannot start a second
    // activation. During the callback the phase is still idle.
    m_occupied = true;
    if (m_on_activation_start)
        m_on_activation_start();
    begin(phase::activating, m_activate);
}

void shrinker::begin(phase next, const Ostrel::Reference<Ostrel::Animation>& clip)
{
    m_phase = next;
    m_pose.switch_to(clip);
    // Both times restart together; otherwise the first pose of the new clip would span an interval
    // begun in the old one.
    m_time = m_previous_time = 0.0f;
    switch (next) {
    case phase::idle:
        m_process.SetCallback({this, &shrinker::idle_step});
        break;
    case phase::activating:
        m_process.SetCallback({this, &shrinker::activate_step});
        break;
    case phase::deactivating:
        m_process.SetCallback({this, &shrinker::deactivate_step});
        break;
    }
}

void shrinker::idle()
{
    // Nothing clears m_touched outside idle, so a touch from the activation survives to the first
    // idle step. That step clears it, and the second one frees the booth at the earliest, provided
    // no new touch comes between.
    if (!m_touched && m_occupied)
        m_occupied = false;
    const float length = length_of(m_idle);
    // The time wraps instead of restarting at 0: with a length of 2, a time of 1.99 steps to about
    // 2.007 and becomes 0.007.
    m_time = length > 0.0f ? std::fmod(m_time + frame_seconds, length) : 0.0f;
    pose_step();
    m_touched = false;
}

void shrinker::activate()
{
    m_time += frame_seconds;
    if (m_time < length_of(m_activate)) {
        pose_step();
        return;
    }
    // The step that reaches the end skips pose_step; the callback runs while the phase is still
    // activating.
    if (m_on_activation_end)
        m_on_activation_end();
    begin(phase::deactivating, m_deactivate);
}

void shrinker::deactivate()
{
    m_time += frame_seconds;
    if (m_time < length_of(m_deactivate)) {
        pose_step();
        return;
    }
    begin(phase::idle, m_idle);
}

void shrinker::pose_step()
{
    const float from = m_previous_time;
    m_previous_time = m_time;
    // shared_from_this needs a living shared_ptr owner, so no step may run during construction or
    // destruction.
    m_pose.apply(m_time, from, m_time, {shared_from_this(), &m_pose.visible()});
}

void shrinker::enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                              Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                              Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                              Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space)
{
    m_process.SetSpace(process_space);
    m_pose.enter(process_space, visible_space, body_space, trigger_space);
}

void shrinker::leave_locality()
{
    // Stepping stops first, so no step poses a prop that has already left.
    m_process.SetSpace(nullptr);
    m_pose.leave();
}

boost::shared_ptr<shrinker> make_shrinker(const boost::shared_ptr<animation_events_handler>& handler,
                                          const Ostrel::Xfm<3, float>& transform)
{
    return boost::shared_ptr<shrinker>(new (Ostrel::AllocTag{"shrinker"}) shrinker(handler, transform));
}

}  // namespace tal
