// The focus point the camera and the flying pickups follow: it trails the body loosely, leads it
// by its recent motion, hardly moves for small vertical steps, and travels ahead of the hidden
// body to a duct's exit.

#include <algorithm>
#include <cmath>

#include "player/avatar/avatar.h"

namespace tal {

namespace {

// Moves p by distance along the unit direction of d, but never past d's end: the steps grow with
// the distance, and one longer than twice the distance would carry p ever further away. A zero d
// leaves p.
void move_along(Ostrel::Matrix<1, 3, float>& p, const Ostrel::Matrix<1, 3, float>& d, float distance)
{
    const float length = Ostrel::Length(d);
    if (length > 0)
        p += d * (std::min(distance, length) / length);
}

}  // namespace

void avatar::update_focus(const vec3& position, const vec3& look_ahead)
{
    if (Ostrel::LengthSquared(look_ahead) > avatar_tuning::look_ahead_limit_squared)
        return;
    const vec3 target = position + look_ahead;
    const float m = Ostrel::LengthSquared(target - m_focus_point);
    if (m_anchor_active && m > 0.05f && m < 1.0f)
        move_along(m_focus_point, target - m_focus_point, (m - 0.05f) * 0.05f);
    if (m_finished) {
        m_focus_point = position;
        return;
    }
    const vec3 d = target - m_focus_point;
    if (m < 0.5f) {
        if (std::fabs(d.y) > 0.4f)
            m_focus_point.y += d.y * 0.04f;
    } else if (m < 1.0f) {
        if (std::fabs(d.y) > 0.4f)
            m_focus_point.y += d.y * 0.0465f;
    } else {
        move_along(m_focus_point, d, m * 0.0035f + 0.0465f);
    }
}

bool avatar::move_focus_toward(const vec3& point)
{
    const vec3 d = point - m_focus_point;
    const float length = Ostrel::Length(d);
    if (length < 1.0f) {
        if (std::fabs(d.y) > 0.4f)
            m_focus_point.y += d.y * 0.048f;
        return true;
    }
    move_along(m_focus_point, d, length * length * 0.00125f + 0.45f);
    return false;
}

}  // namespace tal
