/*
 * Turns a progress along a spline into a world transform, and for a rider also into the step moved
 * since its last position.
 */
#include "entities/prop_pose/route_place.h"

#include <algorithm>
#include <cmath>

namespace tal {

Ostrel::Xfm<3, float> route_place(const Ostrel::Spline& route, float progress, bool turn)
{
    const float length = route.GetLength();
    // Progress is a share of the length: 0.25 of a route of length 8 is distance 2, and 1.5 is
    // held at 8.
    const float distance = std::min(length, length * progress);
    Ostrel::Xfm<3, float> place;
    place.Identity();
    place.t = route.Evaluate(distance);
    if (turn) {
        const Ostrel::SplineVector direction = route.GetDirection(distance);
        // The angle is measured from +z toward +x. A direction of (1, 0, 0) gives pi/2, so c = 0
        // and s = 1, and basis row 2 becomes (1, 0, 0), the direction itself.
        const float angle = std::atan2(direction.x, direction.z);
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        place.basis.m[0][0] = c;
        place.basis.m[0][2] = -s;
        place.basis.m[2][0] = s;
        place.basis.m[2][2] = c;
    }
    return place;
}

void ride_route(const Ostrel::Spline& route, float progress, bool turn, Ostrel::Xfm<3, float>& place,
                Ostrel::Matrix<1, 3, float>& position, Ostrel::Matrix<1, 3, float>& step)
{
    // Copied before position is overwritten, since the step is the new position minus this one.
    const Ostrel::Matrix<1, 3, float> old = position;
    place = route_place(route, progress, turn);
    position = place.t;
    step = {position.x - old.x, position.y - old.y, position.z - old.z};
}

}  // namespace tal
