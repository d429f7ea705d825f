/*
 * Builds the view of a followed point from an eased offset and the window's shape. Zoom events
 * change counters, the counters pick a target offset, and each update moves the current offset
 * part of the way there. The same current offset turns stick input into world directions, so
 * movement matches what is on screen even in mid-zoom.
 */
#include "player/camera/follow_camera.h"

#include <boost/make_shared.hpp>
#include <cmath>

#include "Gx/Window/Window.h"
#include "player/camera/window_ratio.h"

namespace tal {

namespace {

constexpr float near_plane = 0.5f;
constexpr float far_plane = 100.0f;
constexpr float field_of_view = 0.7853982f;

// A counter at 0 or below counts as not active, so an exit without its enter changes nothing
// that shows.
follow_camera::vec3 offset_for(const std::array<int, 3>& counters)
{
    // The order is a priority: zooming out beats zooming in, and both beat the level-complete
    // offset.
    if (counters[follow_camera::zoom_out] > 0)
        return follow_camera::zoomed_out_offset;
    if (counters[follow_camera::zoom_in] > 0)
        return follow_camera::zoomed_in_offset;
    if (counters[follow_camera::level_complete] <= 0)
        return follow_camera::normal_offset;
    return follow_camera::level_complete_offset;
}

}  // namespace

follow_camera::follow_camera(const boost::shared_ptr<const point>& target) : m_target(target)
{
    update_projection();
}

void follow_camera::update()
{
    update_projection();
    if (const boost::shared_ptr<const point> target = m_target.lock()) {
        const vec3 looked_at = target->position() + vec3{0.0f, look_height, 0.0f};
        Ostrel::Xfm<3, float> camera;
        m_view.SetCamera(camera.LookAt(looked_at + m_current_offset, looked_at));
    }
    // Going from normal to zoomed out, the height runs 8, 8.3, 8.57 and so on toward 11.
    m_current_offset += (m_target_offset - m_current_offset) * easing;
}

void follow_camera::zoom(int index, int delta)
{
    // at() throws before anything has changed, so a bad index leaves counters and offset as they
    // were.
    m_zoom_counters.at(static_cast<std::size_t>(index)) += delta;
    if (index == level_complete)
        m_zoom_counters[zoom_in] = m_zoom_counters[zoom_out] = 0;
    m_target_offset = offset_for(m_zoom_counters);
}

follow_camera::vec2 follow_camera::relative_direction(const vec2& m) const
{
    // The four offsets have equal x and z, and so does every blend of them, so the yaw is 45
    // degrees and z is never 0. A stick of (0, 1) becomes about (0.707, 0.707).
    const float yaw = std::atan(m_current_offset.x / m_current_offset.z);
    const float c = std::cos(yaw), s = std::sin(yaw);
    return {m.x * c + m.y * s, -m.x * s + m.y * c};
}

void follow_camera::update_projection()
{
    m_view.SetProjection(follow_camera_projection(window_ratio()));
}

Ostrel::Matrix<4, 4, float> follow_camera_projection(float aspect)
{
    Ostrel::Matrix<4, 4, float> projection = Ostrel::Gx::MakePerspective(near_plane, far_plane, field_of_view, aspect);
    if (aspect < wide_ratio) {
        // A 4:3 window gives 0.75, which shrinks both x and y on screen.
        const float narrowing = aspect / wide_ratio;
        for (int row = 0; row < 2; ++row)
            for (float& element : projection.m[row])
                element *= narrowing;
    }
    return projection;
}

boost::shared_ptr<follow_camera> make_follow_camera(const boost::shared_ptr<const point>& target)
{
    return boost::make_shared<follow_camera>(target);
}

}  // namespace tal
