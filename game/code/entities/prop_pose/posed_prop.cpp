/*
 * Keeps a prop's progress apart from its display, using two processes. The motion process stays in
 * its space and is switched by its callback, running the derived class's move(); the animation
 * process keeps its callback and is switched by its space, turning m_position into a clip time and
 * showing it. Progress can therefore go on while the prop is out of view.
 */
#include "entities/prop_pose/posed_prop.h"

#include "entities/prop_pose/route_place.h"

namespace tal {

namespace {

constexpr float prop_view_radius = 5.0f;

}  // namespace

posed_prop::posed_prop(const boost::shared_ptr<animation_events_handler>& handler, int id,
                       const Ostrel::Xfm<3, float>& transform,
                       const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                       const Ostrel::Reference<Ostrel::Resource>& model, const char* animation_name,
                       const Ostrel::Reference<Ostrel::Spline>& route, bool turn_on_route, bool with_effects,
                       float height_limit)
    : collider(id),
      local(transform.t, prop_view_radius, height_limit),
      m_handler(handler),
      m_process_space(process_space),
      m_route(route),
      m_turn_on_route(turn_on_route),
      m_base(transform),
      m_pose(handler, transform, model, animation_name, with_effects),
      m_motion(process_space, {}),
      m_animation(nullptr, {this, &posed_prop::animation_step})
{
    touched = this;
}

posed_prop::~posed_prop()
{
    // The collision is shared and may outlive the prop, so its contact handler is taken away here.
    if (m_pose.collision())
        m_pose.collision()->set_contact_handler({});
}

void posed_prop::attach_trigger(const boost::shared_ptr<dynamic_collision>& collision, const char* hit_type)
{
    m_pose.attach_collision(collision);
    m_hit_type = re::name(hit_type);
}

float posed_prop::play_length() const
{
    return m_animation_time != 0.0f ? m_animation_time : m_pose.duration();
}

// Only a prop riding a route plays its clip over the given time; elsewhere the time sets the pace
// alone and the clip plays whole.
float posed_prop::applied_time() const
{
    // For a clip of 2 seconds, a set time of 4 and a progress of 0.5, a prop on a route shows 2
    // seconds and one without shows 1.
    return m_position * (m_route && m_animation_time != 0.0f ? m_animation_time : m_pose.duration());
}

void posed_prop::start_motion()
{
    m_motion.SetCallback({this, &posed_prop::motion_step});
    if (m_pose.active())
        m_animation.SetSpace(m_process_space);
}

void posed_prop::ride()
{
    if (m_route)
        ride_route(*m_route, m_position, m_turn_on_route, m_base, local::position, m_velocity);
}

void posed_prop::motion_step(void* self)
{
    static_cast<posed_prop*>(self)->move();
}

void posed_prop::animation_step(void* self)
{
    static_cast<posed_prop*>(self)->animate();
}

void posed_prop::animate()
{
    // A prop at rest takes itself out of the process but still finishes this call, so its final
    // pose is shown.
    if (!moving())
        m_animation.SetSpace(nullptr);
    const float old_time = m_applied_time;
    m_applied_time = applied_time();
    // shared_from_this() needs a shared_ptr that already owns the prop, so this must not run
    // during construction.
    m_pose.show(old_time, m_applied_time, m_route ? &m_base : nullptr, {shared_from_this(), &m_pose.visible()});
}

tal::reaction posed_prop::reaction() const
{
    return tal::reaction(m_hit_type, 1.0f, m_velocity);
}

void posed_prop::enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                                Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                                Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                                Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space)
{
    // The animation starts even for a prop at rest, so that its current pose is shown once before
    // animate() drops out. The base is placed first because the prop may have ridden on while out
    // of view.
    m_animation.SetSpace(process_space);
    m_pose.place(m_base);
    m_pose.enter(process_space, visible_space, body_space, trigger_space);
}

void posed_prop::leave_locality()
{
    m_animation.SetSpace(nullptr);
    m_pose.leave();
}

}  // namespace tal
