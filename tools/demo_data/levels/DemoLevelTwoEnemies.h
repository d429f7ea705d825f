#pragma once

#include <vector>

#include "models/DemoShapes.h"
#include "scene/SceneWriter.h"

// A box of the level's rooms: drawn, and solid for the avatar.
struct DemoRoomBlock {
    const char* name;
    DemoPoint low, high;
    DemoColour colour;
};

// The second level's annex, a walled room beside the hallway entered through a doorway near the
// start: its floor and walls.
extern const std::vector<DemoRoomBlock> kDemoLevelTwoAnnex;

// The annex's enemies: a cheese chomper sliding from wall to wall, a red juicer on an open route, a
// purple one on a closed route, a skull, a ghost, a Gorvane head haunting a chain of three points
// with two cannon balls near it, a vacuum base, a toaster and a cannon rider.
void AddDemoLevelTwoEnemies(tools::SceneWriter& scene);
