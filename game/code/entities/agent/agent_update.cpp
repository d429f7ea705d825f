// The agent's frame: its body steps, then its state decides what it does.

#include <cmath>

#include "entities/agent/agent.h"
#include "entities/enemy_frame/avatar_size.h"

namespace tal {

namespace {

// A charging body that moved less than this (squared) since the last frame is stuck.
constexpr float stuck_squared = 0.001f;

}  // namespace

void agent::update()
{
    // Cleared before the body steps, so requests made from here on compete afresh: after a get_hit
    // (rank 3), a hit_wall (rank 1) from update_walk is dropped.
    m_contact_request_rank = 0;
    body().step();
    const boost::shared_ptr<const target> avatar = is_boss() ? m_target.lock() : lock_live_target(m_target);
    ++m_counter;
    switch (state()) {
    case idle:
        update_idle(avatar);
        break;
    case alert:
        update_alert(avatar);
        break;
    case walk:
        update_walk();
        break;
    case hug_intro:
        update_hug_intro();
        break;
    // The finished outro zeroes the counter, so 201 more updates must pass before the next alert
    // or hug. It then shares the aim clearing of recover.
    case hug_outro:
        if (graph().clip_finished()) {
            m_counter = 0;
            graph().request_state(idle);
        }
        [[fallthrough]];
    case recover:
        clear_aim();
        if (graph().clip_finished())
            graph().request_state(idle);
        break;
    case hit_wall:
        clear_aim();
        m_counter = 0;
        if (graph().clip_finished())
            graph().request_state(dizzy);
        break;
    case dizzy:
        clear_aim();
        // Held at 0 throughout the daze; counting resumes in recover.
        m_counter = 0;
        if (graph().clip_finished())
            graph().request_state(recover);
        // Ends the charging mass, which update_walk set and hit_wall leaves in place.
        set_body_mass(Ostrel::Solid::kMaxFloat);
        break;
    case get_hit:
        if (graph().clip_finished())
            die_dropping_coins(local::position);
        break;
    default:
        break;
    }
}

void agent::update_idle(const boost::shared_ptr<const target>& avatar)
{
    // The range is compared squared and includes height: with the default 36, an offset of (3, 0,
    // 5) gives 34 and is noticed, (4, 0, 5) gives 41 and is not.
    if (m_counter > active_after && avatar &&
        Ostrel::LengthSquared(avatar->position() - body().position()) <= float(m_alert_range_squared) &&
        at_full_size(*avatar)) {
        if (is_boss()) {
            aim_at(*avatar);
            graph().request_state(walk);
            m_speed = start_speed;
        } else {
            graph().request_state(alert);
        }
    }
    set_body_mass(Ostrel::Solid::kMaxFloat);
}

void agent::update_alert(const boost::shared_ptr<const target>& avatar)
{
    if (!avatar) {
        graph().request_state(idle);
    } else if (graph().clip_finished()) {
        // Aimed only when the alert clip ends, so the charge heads for where the avatar is then,
        // not where it was first noticed.
        aim_at(*avatar);
        graph().request_state(walk);
    }
    m_speed = start_speed;
}

void agent::update_walk()
{
    const Ostrel::Matrix<1, 3, float> position = body().position();
    // The boss is exempt because on_body_contact turns it at walls instead of stopping it.
    if (!is_boss() && Ostrel::LengthSquared(m_last_position - position) < stuck_squared)
        request_ranked(hit_wall);
    m_last_position = position;
    // Height counts in the normalised direction but is not passed on: an offset of (3, 4, 0) gives
    // x = 0.6, so a charge starts at 0.06 rather than 0.1.
    body().move(m_chase_direction.x * m_speed, m_chase_direction.z * m_speed);
    m_speed = m_speed + speed_step < top_speed ? m_speed + speed_step : top_speed;
    local::position = body().position();
    set_body_mass(charging_mass);
}

void agent::update_hug_intro()
{
    clear_aim();
    if (graph().clip_finished()) {
        // Lets go before asking for the outro, so holds_body is already false when that begins.
        m_hugged.reset();
        graph().request_state(hug_outro);
        return;
    }
    if (const boost::shared_ptr<tal::creature> held = m_hugged.lock()) {
        held->deactivate_step();
        held->set_transform(graph().bone_transform("Dummy001"));
    }
}

void agent::aim_at(const target& avatar)
{
    m_chase_aim = avatar.position();
    m_chase_direction = Ostrel::Normalize(m_chase_aim - body().position());
}

void agent::clear_aim()
{
    m_chase_aim = {0, 0, 0};
    m_chase_direction = {0, 0, 0};
}

}  // namespace tal
