#pragma once

#include <optional>
#include <vector>

#include "models/DemoShapes.h"
#include "scene/SceneWriter.h"

// A box of the level's rooms: drawn, and solid for the avatar. A slope's top falls from its high y
// at its low x end to `top_at_high_x`.
struct DemoRoomBlock {
    const char* name;
    DemoPoint low, high;
    DemoColour colour;
    std::optional<float> top_at_high_x = {};
};

tools::MeshInput RoomBlockShape(const DemoRoomBlock& block);

// The second level's annex, a walled room beside the hallway entered through a doorway near the
// start: its floor, its walls and a gentle slope at its far end that the cheese chomper turns back from.
extern const std::vector<DemoRoomBlock> kDemoLevelTwoAnnex;

// The annex's enemies: a cheese chomper sliding from wall to wall, a red juicer on an open route, a
// purple one on a closed route, a skull, a ghost, a Gorvane head haunting a chain of three points
// with two cannon balls near it, a vacuum base, a toaster and a cannon rider.
void AddDemoLevelTwoEnemies(tools::SceneWriter& scene);
