#include "entities/toggle/toggle.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>
#include <cstring>

#include "entities/prop_pose/route_place.h"

namespace tal {

namespace {

const re::name player_weapon("player_weapon");

constexpr float toggle_view_radius = 5.0f;
constexpr float route_height_limit = 30.0f;

bool names_off_animation(const char* name)
{
    return *name != '\0' && std::strcmp(name, "FLIP") != 0;
}

}  // namespace

toggle::toggle(const boost::shared_ptr<animation_events_handler>& handler, int id,
               const Ostrel::Xfm<3, float>& transform, const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
               const Ostrel::Reference<Ostrel::Resource>& model, const char* on_animation, const char* off_animation,
               const Ostrel::Reference<Ostrel::Spline>& route, int flags, bool hit, bool weapon)
    : collider(id),
      local(transform.t, toggle_view_radius, route ? route_height_limit : local::default_height_limit),
      m_handler(handler),
      m_flip_mode(std::strcmp(off_animation, "FLIP") == 0),
      m_process_space(process_space),
      m_route(route),
      m_turn_on_route((flags & turn_on_route) != 0),
      m_base(transform),
      m_pose(handler, transform, model, on_animation, (flags & with_effects) != 0),
      m_on_animation(m_pose.find_animation(on_animation)),
      m_has_off_animation(names_off_animation(off_animation)),
      m_motion(process_space, {}),
      m_animation(nullptr, {this, &toggle::animation_step}),
      m_hit(hit),
      m_weapon(weapon)
{
    touched = this;
    if (m_has_off_animation) {
        m_off_animation = m_pose.find_animation(off_animation);
        m_pose.switch_to(m_off_animation);
        m_position = 1.0f;
    }
}

toggle::~toggle()
{
    if (m_pose.collision())
        m_pose.collision()->set_contact_handler({});
}

void toggle::set_trigger(const boost::shared_ptr<dynamic_collision>& collision, const char* hit_type, int mask)
{
    m_pose.attach_collision(collision);
    m_hit_type = re::name(hit_type);
    if (mask == 0)
        return;
    m_contact_mask = mask;
    collision->set_contact_handler(boost::bind(&toggle::on_contact, this, boost::placeholders::_1));
}

float toggle::play_length() const
{
    return m_animation_time != 0.0f ? m_animation_time : m_pose.duration();
}

float toggle::applied_time() const
{
    return m_position * (m_route && m_animation_time != 0.0f ? m_animation_time : m_pose.duration());
}

bool toggle::in_motion() const
{
    if (!m_on && !m_has_off_animation)
        return m_position > 0.0f;
    return m_position < 1.0f;
}

void toggle::flip()
{
    if (in_motion()) {
        // Turning back starts nothing new: no "animation starts".
        if (m_flip_mode) {
            m_speed = -m_speed;
            m_on = !m_on;
        }
        return;
    }
    m_on = !m_on;
    if (!m_has_off_animation) {
        m_speed = (m_on ? 1.0f : -1.0f) / (play_length() * 60.0f);
    } else {
        m_pose.switch_to(m_on ? m_on_animation : m_off_animation);
        m_speed = 1.0f / (play_length() * 60.0f);
    }
    m_position = m_speed < 0.0f ? 1.0f : 0.0f;
    m_applied_time = applied_time();
    if (m_on_animation_starts)
        m_on_animation_starts();
    m_motion.SetCallback({this, &toggle::motion_step});
    if (m_pose.active())
        m_animation.SetSpace(m_process_space);
}

void toggle::goto_on()
{
    if (!m_on)
        flip();
}

void toggle::goto_off()
{
    if (m_on)
        flip();
}

void toggle::motion_step(void* self)
{
    static_cast<toggle*>(self)->move();
}

void toggle::move()
{
    m_position += m_speed;
    if (m_speed <= 0.0f) {
        if (m_position <= 0.0f) {
            m_motion.SetCallback({});
            if (m_on_reach_off)
                m_on_reach_off();
            m_position = 0.0f;
        }
    } else if (m_position >= 1.0f) {
        m_motion.SetCallback({});
        const boost::function<void()>& reached = m_on ? m_on_reach_on : m_on_reach_off;
        if (reached)
            reached();
        m_position = 1.0f;
    }
    if (m_route)
        ride_route(*m_route, m_position, m_turn_on_route, m_base, local::position, m_velocity);
    if (m_pose_refresh && m_animation.Space() == nullptr)
        animate();
}

void toggle::animation_step(void* self)
{
    static_cast<toggle*>(self)->animate();
}

void toggle::animate()
{
    if (!moving())
        m_animation.SetSpace(nullptr);
    const float old_time = m_applied_time;
    m_applied_time = applied_time();
    m_pose.show(old_time, m_applied_time, m_route ? &m_base : nullptr, {shared_from_this(), &m_pose.visible()});
}

// "Toggle on Hit" and "Toggle on Weapon" both put 8 into the mask; these two decide which
// contacts with 8 count.
void toggle::on_contact(const Ostrel::Solid::CollideInfo3& contact)
{
    if ((!m_hit && !m_weapon) || (contact.bits & 8) == 0) {
        if ((contact.bits & std::uint32_t(m_contact_mask)) != 0)
            flip();
        return;
    }
    const collider* other = collider_of(*contact.other);
    if (other != nullptr && (m_hit || other->reaction().strength_for(player_weapon) != 0.0f))
        flip();
}

tal::reaction toggle::reaction() const
{
    return tal::reaction(m_hit_type, 1.0f, m_velocity);
}

void toggle::enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                            Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                            Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                            Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space)
{
    m_animation.SetSpace(process_space);
    m_pose.place(m_base);
    m_pose.enter(process_space, visible_space, body_space, trigger_space);
}

void toggle::leave_locality()
{
    m_animation.SetSpace(nullptr);
    m_pose.leave();
}

boost::shared_ptr<toggle> make_toggle(const boost::shared_ptr<animation_events_handler>& handler, int id,
                                      const Ostrel::Xfm<3, float>& transform,
                                      const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                                      const Ostrel::Reference<Ostrel::Resource>& model, const char* on_animation,
                                      const char* off_animation, const Ostrel::Reference<Ostrel::Spline>& route,
                                      int flags, bool hit, bool weapon)
{
    return boost::make_shared<toggle>(handler, id, transform, process_space, model, on_animation, off_animation, route,
                                      flags, hit, weapon);
}

}  // namespace tal
