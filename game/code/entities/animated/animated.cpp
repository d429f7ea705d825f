/*
 * Plays a prop's animation as a position from 0 to 1 that move() advances by m_speed, where a
 * speed of zero means not playing. play() sets the speed and pause() clears it, leaving the
 * position for the next play(). Contacts arrive through on_contact(), which decides whether they
 * count and starts forward play through trigger(). The forward end wraps or stops, runs the
 * callback and then applies the last-frame mode; the backward end ignores that mode.
 */
#include "entities/animated/animated.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>
#include <cmath>

#include "Solid/Object3.h"
#include "world/fader/fader.h"

namespace tal {

namespace {

const re::name pickup_cauldron("pickup_cauldron");
const re::name shot_cannonball("shot_cannonball");
const re::name player_weapon("player_weapon");

}  // namespace

animated::animated(const boost::shared_ptr<animation_events_handler>& handler, int id,
                   const Ostrel::Xfm<3, float>& transform, const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                   const Ostrel::Reference<Ostrel::Resource>& model, const char* animation_name,
                   const Ostrel::Reference<Ostrel::Spline>& route, int flags)
    : posed_prop(handler, id, transform, process_space, model, animation_name, route, (flags & turn_on_route) != 0,
                 (flags & with_effects) != 0),
      m_loop((flags & looping) != 0)
{
}

void animated::set_play_trigger(const boost::shared_ptr<dynamic_collision>& collision, const char* hit_type, int flags)
{
    attach_trigger(collision, hit_type);
    // With no flags the trigger is attached, but this call sets no contact handler.
    if (flags == 0)
        return;
    // Touch, action and hit move up one bit: on_touch | on_hit is 1 | 4 = 5 and gives the mask 2 |
    // 8 = 10. The weapon, cannonball and cauldron flags have no bit here and are tested in
    // on_contact().
    m_contact_mask =
        ((flags & on_touch) != 0 ? 2 : 0) | ((flags & on_action) != 0 ? 4 : 0) | ((flags & on_hit) != 0 ? 8 : 0);
    m_once = (flags & once) != 0;
    m_cannon_ball = (flags & on_cannon_ball) != 0;
    m_cauldron = (flags & on_cauldron) != 0;
    m_hit = (flags & on_hit) != 0;
    m_weapon = (flags & on_weapon) != 0;
    collision->set_contact_handler(boost::bind(&animated::on_contact, this, boost::placeholders::_1));
}

bool animated::play(int direction)
{
    if (m_speed != 0.0f || direction == 0)
        return false;
    // The share of the animation covered by one move(): a length of 2 gives 1 / 120, so forward
    // play from 0 takes 120 moves.
    m_speed = float(direction) / (play_length() * 60.0f);
    // A prop already at the end it is heading for starts over from the other; anywhere between, it
    // resumes where it was paused.
    if (m_speed > 0.0f && m_position >= 1.0f)
        m_position = 0.0f;
    else if (m_speed < 0.0f && m_position <= 0.0f)
        m_position = 1.0f;
    m_applied_time = applied_time();
    if (m_on_resume_play)
        m_on_resume_play();
    start_motion();
    return true;
}

void animated::pause()
{
    if (m_speed == 0.0f)
        return;
    // Cleared before the callback, so that the callback may start play again.
    m_speed = 0.0f;
    stop_motion();
    if (m_on_enter_pause)
        m_on_enter_pause();
}

void animated::move()
{
    m_position += m_speed;
    if (m_speed <= 0.0f) {
        if (m_position <= 0.0f) {
            // Runs while m_speed is still set, so a play() from the callback is refused. At the
            // forward end a prop that does not loop has already stopped, and play() is accepted.
            if (m_on_last_frame)
                m_on_last_frame();
            if (m_loop) {
                m_position = 1.0f;
            } else {
                m_position = 0.0f;
                m_speed = 0.0f;
                stop_motion();
            }
        }
    } else if (m_position >= 1.0f) {
        reach_forward_end();
    }
    ride();
}

void animated::reach_forward_end()
{
    if (m_loop) {
        // Keeps the overshoot so the loop stays even: 1.02 becomes 0.02.
        m_position -= std::floor(m_position);
    } else {
        m_position = 1.0f;
        m_speed = 0.0f;
        stop_motion();
    }
    if (m_on_last_frame)
        m_on_last_frame();
    if (m_last_frame_mode == persist)
        return;
    // The owner may hold the last pointer: the fader keeps the prop's visible, and the prop, alive.
    const boost::shared_ptr<posed_prop> self = shared_from_this();
    die();
    if (m_last_frame_mode != die_at_end)
        if (const boost::shared_ptr<mortal> fader = make_fader({self, &m_pose.visible()}, 0))
            spawn(fader);
}

void animated::on_contact(const Ostrel::Solid::CollideInfo3& contact)
{
    collider* other = collider_of(*contact.other);
    if (m_cauldron && (contact.bits & 8) != 0 && other != nullptr &&
        other->reaction().strength_for(pickup_cauldron) != 0.0f) {
        contact.other->SetPosition({0.0f, -1000.0f, 0.0f});
        trigger();
        return;
    }
    if (m_cannon_ball && other != nullptr && other->reaction().strength_for(shot_cannonball) != 0.0f) {
        trigger();
        return;
    }
    // For hit and weapon props a contact with bit 8 ends here whether or not it triggers, so it
    // does not reach the mask test below. on_hit accepts any collider, while on_weapon alone wants
    // one with player_weapon strength.
    if ((m_hit || m_weapon) && (contact.bits & 8) != 0) {
        if (other != nullptr && (m_hit || other->reaction().strength_for(player_weapon) != 0.0f))
            trigger();
        return;
    }
    if ((contact.bits & std::uint32_t(m_contact_mask)) != 0)
        trigger();
}

// Once-only props lose their trigger even when the strike finds them already playing.
void animated::trigger()
{
    play_forward();
    if (m_once)
        m_pose.collision()->set_contact_handler({});
}

boost::shared_ptr<animated> make_animated(const boost::shared_ptr<animation_events_handler>& handler, int id,
                                          const Ostrel::Xfm<3, float>& transform,
                                          const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                                          const Ostrel::Reference<Ostrel::Resource>& model, const char* animation_name,
                                          const Ostrel::Reference<Ostrel::Spline>& route, int flags)
{
    // reach_forward_end() calls shared_from_this(), so the prop has to be owned by a shared_ptr,
    // as it is here.
    return boost::make_shared<animated>(handler, id, transform, process_space, model, animation_name, route, flags);
}

}  // namespace tal
