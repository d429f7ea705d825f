// Where the body goes: the stick's walk in the states that steer, a scripted walk's next step,
// and whether a jump can start from what the body stands on.

#include <cmath>

#include "player/avatar/avatar.h"

namespace tal {

void avatar::move_body()
{
    const int s = state();
    if (steered_states.has(s) && (m_input_x != 0 || m_input_z != 0) && !m_finished) {
        const float speed = s == state_umbrella_walk || s == state_umbrella_special ? avatar_tuning::umbrella_walk_speed
                            : carrying()                                            ? avatar_tuning::carrying_walk_speed
                                                                                    : m_walk_speed;
        m_creature->move(m_input_x * speed, m_input_z * speed);
    } else {
        m_input_x = m_input_z = 0;
    }
}

bool avatar::walk_toward(const vec3& target)
{
    const vec3 d = target - body_position();
    const float squared = Ostrel::LengthSquared(d);
    if (squared <= avatar_tuning::walk_target_reach_squared)
        return true;
    const float length = std::sqrt(squared);
    m_input_x = d.x / length;
    m_input_z = d.z / length;
    return false;
}

bool avatar::can_jump() const
{
    const Ostrel::Solid::GroundContact& contact = body().GetContact();
    return contact.other != nullptr && -contact.dot > creature::slope_limit;
}

}  // namespace tal
