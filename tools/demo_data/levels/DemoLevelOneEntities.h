#pragma once

#include <cstdint>

#include "scene/SceneWriter.h"

// Adds to the demo yard the level entities a first playable level has, laid along the walk from
// the player start (see DemoLevelOneEntities.cpp): coins, a row of coins along a spline, a checkpoint, a
// trigger zone, a tutorial point, an ambient sound, a pit beyond the yard's open south edge and
// the "LevelCoin" that ends the level; and west of that walk a crate (the scene's model
// `crateModel`) with a glow above it, and a sphere round the ambient sound that zooms the camera in.
void AddDemoEntityNodes(tools::SceneWriter& scene, std::int32_t crateModel);
