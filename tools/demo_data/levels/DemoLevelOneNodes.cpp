// The demo yard as a level: the nodes of the level's own types.

#include "levels/DemoLevelOneNodes.h"

#include <array>

// The content's numbers are indices into this same scene, so the caller adds the mesh, splines and
// models first and passes on what it got back.
void AddDemoLevelNodes(tools::SceneWriter& scene, const DemoLevelContent& content)
{
    const std::array<float, 9> identity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    scene.AddEntity("PlayerStart").String("nodeName", "start").Vector("pos", {0, 0.5f, 4}).Matrix("basis", identity);
    scene.AddEntity("StaticWorldCollision")
        .String("nodeName", "yard_collision")
        .CollisionMesh("collisionMesh3", content.collisionMesh);
    // Takes the models from 0 up to the count: with the yard's four boxes 0 to 3, leaving out the
    // crate at 4, which has a node of its own. Position zero is right because the boxes' vertices
    // already hold their places.
    for (std::int32_t i = 0; i < content.modelCount; ++i)
        scene.AddEntity("StaticObject").Model("model", i).Matrix("basis", identity).Vector("pos", {0, 0, 0});
    scene.AddEntity("Route")
        .String("nodeName", "yard_patrol")
        .Spline("spline3", content.route)
        .Matrix("basis", identity)
        .Vector("pos", {0, 0, 0});
    scene.AddEntity("Route")
        .String("nodeName", "camera_rail")
        .Spline("spline3", content.rail)
        .Matrix("basis", identity)
        .Vector("pos", {0, 0, 0});
    // Shares its name with the closed route above but follows the open rail, so this name alone
    // does not pick out one node.
    scene.AddEntity("Route")
        .String("nodeName", "yard_patrol")
        .Spline("spline3", content.rail)
        .Matrix("basis", identity)
        .Vector("pos", {0, 0, 0});
    // The gate is a chain linked by name, Gate1, GateFrame1, GateHinge01; renaming a node means
    // changing its child's parentNodeName too.
    scene.AddEntity("Reference Node").String("nodeName", "Gate1").Vector("pos", {0, 0, 9});
    scene.AddEntity("Ignore").String("nodeName", "GateFrame1").String("parentNodeName", "Gate1");
    scene.AddEntity("DynamicCollisionMesh")
        .String("nodeName", "GateHinge01")
        .String("parentNodeName", "GateFrame1")
        .CollisionMesh("dynamicCollisionMesh", content.collisionMesh);
    scene.AddEntity("StaticObject_NoVis").String("nodeName", "hidden_box").Model("model", 0);
    scene.AddEntity("Spawner Node").String("nodeName", "spawn_point").Vector("pos", {4, 0, 4});
}
