#pragma once
// Where a prop riding a route stands at a progress from 0 to 1 of it.

#include "Gfx/Spline/Spline.h"
#include "Win/Math/Xfm.h"

namespace tal {

// At the route's point for the progress (never past its end), with an identity basis, or turned
// about the vertical to face along the route.
Ostrel::Xfm<3, float> route_place(const Ostrel::Spline& route, float progress, bool turn);

// A motion step along the route: the place, the rider's new position and the step it moved.
void ride_route(const Ostrel::Spline& route, float progress, bool turn, Ostrel::Xfm<3, float>& place,
                Ostrel::Matrix<1, 3, float>& position, Ostrel::Matrix<1, 3, float>& step);

}  // namespace tal
