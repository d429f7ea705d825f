#include "levels/campaign/CourseReach.h"

#include <algorithm>
#include <cmath>

#include "player/avatar/avatar_tuning.h"
#include "world/world/body_gravity.h"

namespace {

namespace tuning = tal::avatar_tuning;

constexpr float kFramesPerSecond = 60.0f;
// A player is not exact: a planned jump keeps to this share of the height and reach.
constexpr float kMargin = 0.8f;
// Rises this small are walked up, and tops this close are one floor.
constexpr float kStep = 0.3f;
constexpr float kTouching = 0.05f;

// The horizontal distance between two rectangles, 0 when they touch or overlap.
float Gap(const CourseFooting& a, const CourseFooting& b)
{
    const float dx = std::max({0.0f, b.x0 - a.x1, a.x0 - b.x1});
    const float dz = std::max({0.0f, b.z0 - a.z1, a.z0 - b.z1});
    return std::hypot(dx, dz);
}

}  // namespace

float HighestJump()
{
    return tuning::jump_speed * tuning::jump_speed / (2 * tal::body_gravity_pull);
}

float JumpReach(float rise)
{
    const float g = tal::body_gravity_pull;
    const float v = tuning::jump_speed;
    const float below = v * v - 2 * g * rise;
    if (below < 0)
        return 0;
    // The time of the fall through the height of the landing, after the top of the jump.
    const float seconds = (v + std::sqrt(below)) / g;
    return tuning::walk_speed * kFramesPerSecond * seconds;
}

bool Reaches(const CourseFooting& from, const CourseFooting& to)
{
    const float gap = Gap(from, to);
    const float rise = to.entry - from.exit;
    const bool walked = gap <= kTouching && rise <= kStep;
    const bool jumped = rise <= kMargin * HighestJump() && gap <= kMargin * JumpReach(std::max(rise, 0.0f));
    return walked || jumped;
}

std::string UnreachableSteps(const std::vector<CourseFooting>& path)
{
    std::string faults;
    for (std::size_t i = 1; i < path.size(); ++i) {
        bool reached = false;
        for (std::size_t j = 0; j < i && !reached; ++j)
            reached = Reaches(path[j], path[i]);
        if (!reached) {
            const CourseFooting& before = path[i - 1];
            faults += "piece " + std::to_string(i) + " is out of reach; from piece " + std::to_string(i - 1) +
                      " a gap of " + std::to_string(Gap(before, path[i])) + " and a rise of " +
                      std::to_string(path[i].entry - before.exit) + "\n";
        }
    }
    return faults;
}
