/*
 * Moves a prop between off and on by stepping a position between 0 and 1 with a signed speed.
 * Trigger contacts and the goto methods all go through flip, which starts a motion; move then
 * advances it, stops it at the end and reports the arrival. Without a separate off animation, the
 * on animation runs forward to turn on and backward to turn off. With one, each animation runs
 * forward from 0 to 1, so a position of 1 means arrived in either state.
 */
#include "entities/toggle/toggle.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>
#include <cstring>

namespace tal {

namespace {

const re::name player_weapon("player_weapon");

constexpr float route_height_limit = 30.0f;

bool names_off_animation(const char* name)
{
    // "FLIP" is a mode word and not a clip name: the on animation then serves both ways and a
    // motion can be reversed midway.
    return *name != '\0' && std::strcmp(name, "FLIP") != 0;
}

}  // namespace

toggle::toggle(const boost::shared_ptr<animation_events_handler>& handler, int id,
               const Ostrel::Xfm<3, float>& transform, const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
               const Ostrel::Reference<Ostrel::Resource>& model, const char* on_animation, const char* off_animation,
               const Ostrel::Reference<Ostrel::Spline>& route, int flags, bool hit, bool weapon)
    : posed_prop(handler, id, transform, process_space, model, on_animation, route, (flags & turn_on_route) != 0,
                 (flags & with_effects) != 0, route ? route_height_limit : local::default_height_limit),
      m_flip_mode(std::strcmp(off_animation, "FLIP") == 0),
      m_on_animation(m_pose.find_animation(on_animation)),
      m_has_off_animation(names_off_animation(off_animation)),
      m_hit(hit),
      m_weapon(weapon)
{
    // The prop starts off, which here means resting at the end of the off animation; a position of
    // 0 would count as in motion.
    if (m_has_off_animation) {
        m_off_animation = m_pose.find_animation(off_animation);
        m_pose.switch_to(m_off_animation);
        m_position = 1.0f;
    }
}

void toggle::set_trigger(const boost::shared_ptr<dynamic_collision>& collision, const char* hit_type, int mask)
{
    attach_trigger(collision, hit_type);
    // With a mask of 0 the trigger is still attached, but its contacts never flip the toggle.
    if (mask == 0)
        return;
    m_contact_mask = mask;
    collision->set_contact_handler(boost::bind(&toggle::on_contact, this, boost::placeholders::_1));
}

// The resting position is 0 only when off without an off animation; in the other cases it is 1.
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
            // Reversal keeps the position: at 0.4 on the way to on, the prop travels back from 0.4
            // to 0. Outside flip mode a request made in motion is dropped.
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
        // The speed is a fraction per frame at 60 frames a second, so a 2 second clip gives 1/120.
        // It is computed after switch_to because the two clips may differ in length.
        m_speed = 1.0f / (play_length() * 60.0f);
    }
    // Start from the end that the speed leads away from.
    m_position = m_speed < 0.0f ? 1.0f : 0.0f;
    m_applied_time = applied_time();
    if (m_on_animation_starts)
        m_on_animation_starts();
    start_motion();
}

void toggle::goto_on()
{
    // m_on changes when a motion starts, not when it arrives, so repeating the call on the way
    // does nothing.
    if (!m_on)
        flip();
}

void toggle::goto_off()
{
    if (m_on)
        flip();
}

void toggle::move()
{
    m_position += m_speed;
    if (m_speed <= 0.0f) {
        if (m_position <= 0.0f) {
            stop_motion();
            if (m_on_reach_off)
                m_on_reach_off();
            // The last step can overshoot, so the position is set to the exact end before ride
            // runs.
            m_position = 0.0f;
        }
    } else if (m_position >= 1.0f) {
        stop_motion();
        // A positive speed can end in either state when there is an off animation, so m_on picks
        // the callback. A negative speed occurs only without one and leads to off.
        const boost::function<void()>& reached = m_on ? m_on_reach_on : m_on_reach_off;
        if (reached)
            reached();
        m_position = 1.0f;
    }
    ride();
    if (m_pose_refresh && m_animation.Space() == nullptr)
        animate();
}

// "Toggle on Hit" and "Toggle on Weapon" both put 8 into the mask; these two decide which
// contacts with 8 count.
void toggle::on_contact(const Ostrel::Solid::CollideInfo3& contact)
{
    // Once either option is set, a contact with 8 is judged by the collider below and not by the
    // mask. The hit option accepts any collider, while the weapon option alone also needs a
    // non-zero player_weapon strength.
    if ((!m_hit && !m_weapon) || (contact.bits & 8) == 0) {
        if ((contact.bits & std::uint32_t(m_contact_mask)) != 0)
            flip();
        return;
    }
    const collider* other = collider_of(*contact.other);
    if (other != nullptr && (m_hit || other->reaction().strength_for(player_weapon) != 0.0f))
        flip();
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
