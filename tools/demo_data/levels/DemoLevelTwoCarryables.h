#pragma once

#include <vector>

#include "scene/SceneWriter.h"

// The second level's things to carry and load: two cannon balls near the start, an empty cannon
// beside the hallway that fires down it, a cauldron, a red and a blue crystal, and a cannon placed
// loaded near the end that fires when struck.
void AddDemoLevelTwoCarryables(tools::SceneWriter& scene);

// The models of those things, for the level's volume.
extern const std::vector<const char*> kDemoLevelTwoCarryableModels;
