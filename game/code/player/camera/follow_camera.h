#pragma once
// The level's one camera: it looks down at the followed point from a diagonal offset that eases
// toward one of four offsets, chosen by zoom counters that level events raise and lower. Because
// they count, overlapping zoom zones of one kind nest: a zoom lasts until every zone entered has
// been left. The camera never keeps its target alive. Game thread only.

#include <array>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "Gfx/View/View.h"
#include "Win/Math/Matrix.h"
#include "world/entity/point.h"

namespace tal {

class follow_camera {
public:
    using vec2 = Ostrel::Matrix<1, 2, float>;
    using vec3 = Ostrel::Matrix<1, 3, float>;

    // The zoom counters.
    enum zoom_kind { zoom_in = 0, zoom_out = 1, level_complete = 2 };

    // From the looked-at point to the eye.
    static constexpr vec3 zoomed_out_offset = {5.5f, 11.0f, 5.5f};
    static constexpr vec3 zoomed_in_offset = {3.5f, 5.5f, 3.5f};
    static constexpr vec3 normal_offset = {4.5f, 8.0f, 4.5f};
    static constexpr vec3 level_complete_offset = {2.5f, 3.5f, 2.5f};
    // The share of the remaining way the offset moves in one step.
    static constexpr float easing = 0.1f;
    // The looked-at point is this far above the target's position.
    static constexpr float look_height = 0.5f;

    explicit follow_camera(const boost::shared_ptr<const point>& target);

    // One step: the projection follows the window, the view looks at the target (when it still
    // exists) from the current offset, and then the offset eases toward the target offset.
    void update();
    // counters[index] += delta; raising or lowering the level-complete counter clears the other
    // two. An index outside 0 to 2 throws std::out_of_range.
    void zoom(int index, int delta);
    // The stick vector turned by the camera's yaw: the avatar's (x, z) direction.
    vec2 relative_direction(const vec2& m) const;
    // For the current window's aspect.
    void update_projection();

    // What the camera hands out to be drawn with; its matrices are refreshed by whoever draws.
    Ostrel::View& view() { return m_view; }
    const Ostrel::View& view() const { return m_view; }
    const vec3& current_offset() const { return m_current_offset; }
    const vec3& target_offset() const { return m_target_offset; }
    int zoom_counter(int index) const { return m_zoom_counters.at(static_cast<std::size_t>(index)); }

private:
    Ostrel::View m_view;
    boost::weak_ptr<const point> m_target;
    vec3 m_current_offset = normal_offset;
    vec3 m_target_offset = normal_offset;
    std::array<int, 3> m_zoom_counters = {};
};

// The camera's projection for a window of that aspect (width / height). Windows narrower than
// 16:9 keep the horizontal extent of a 16:9 view and see more vertically.
Ostrel::Matrix<4, 4, float> follow_camera_projection(float aspect);

boost::shared_ptr<follow_camera> make_follow_camera(const boost::shared_ptr<const point>& target);

}  // namespace tal
