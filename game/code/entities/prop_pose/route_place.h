#pragma once
// Where a prop riding a route stands at a progress from 0 to 1 of it.

#include "Gfx/Spline/Spline.h"
#include "Win/Math/Xfm.h"

namespace tal {

// At the route's point for the progress (never past its end), with an identity basis, or turned
// about the vertical to face along the route.
Ostrel::Xfm<3, float> route_place(const Ostrel::Spline& route, float progress, bool turn);

}  // namespace tal
