#pragma once

#include <cstdint>

#include "scene/SceneWriter.h"

// What the demo yard's scene holds already that its level nodes use.
struct DemoLevelContent {
    std::int32_t collisionMesh;
    std::int32_t route;
    std::int32_t rail;
    std::int32_t modelCount;  // the yard's boxes, models 0 to modelCount - 1 of the scene's block
};

// Adds the nodes a level turns into its world: the player start, the yard's collision, every box
// as a static object, the routes "yard_patrol" and "camera_rail" (a second "yard_patrol" after
// them, which the level drops), and a gate whose hinge mesh belongs to it through its parent
// chain; also one node of each type the level passes over.
void AddDemoLevelNodes(tools::SceneWriter& scene, const DemoLevelContent& content);
