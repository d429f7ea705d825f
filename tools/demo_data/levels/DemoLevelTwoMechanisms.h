#pragma once

#include <vector>

#include "scene/SceneWriter.h"

// The second level's yard beside the hallway (x from 5 to 19) and its mechanisms, from the start
// end on: a door opened by a zone in front of it, a lever that raises a gate, a lever that turns a
// bridge a quarter, a belt, the shrink booth, a pair of duct vents, a crate that breaks into
// coins, a gold coin that comes back two seconds after it is taken, and a pile of tires.
void AddDemoLevelTwoMechanisms(tools::SceneWriter& scene);

// The models they show, for the level's volume.
extern const std::vector<const char*> kDemoLevelTwoMechanismModels;
