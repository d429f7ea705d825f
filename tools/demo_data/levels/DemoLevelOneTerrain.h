#pragma once

#include "scene/SceneWriter.h"

// Adds to the demo level, east of the yard, the ground a walking body is tried on: a flat floor
// with an edge, a gap of 2 units and the floor beyond it, and two ramps rising from the floor's
// north side, one of 30 degrees and one of 60 (either side of the steepest walkable slope), as one
// collision mesh of the world (category 1) measured from the origin.
void AddDemoTerrain(tools::SceneWriter& scene);
