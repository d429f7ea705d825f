// The demo level's entities. The player starts at (0, 0.5, 4) on the yard's floor (its top at
// y = 0, x and z within +-10, walls to the north, east and west, open to the south). A walk
// with the keys meets them in this order:
// - north (-z) along x = 0: "coin" pickups at z = 2.5 and 1.5 ("Coin"), a "CoinSpline" row from
//   z = 0.5 to -3.5 a unit apart, the checkpoint "cp_yard" across the yard at z = -4.5 from the
//   west wall to x = 4 (its respawn point (0, 0.5, -4.5)), the trigger zone at z = -6.5 firing
//   "Yard_Bell", and the tutorial point at z = -8.5 showing "TUT_PIT" ("TUT_PIT_title",
//   "TUT_PIT_text");
// - back south past the start and off the open edge at z = 10: the "Pit" death zone lies below
//   it (y from -9 to -3, z from 10 to 20); the player dies there and respawns at the checkpoint;
// - from the checkpoint east (+x): the checkpoint "cp_coin" round the "LevelCoin" at (6, 0.5, -4.5)
//   (x from 4.5 to 7.5, z from -6 to -3, respawning at the coin), and the coin, which ends the
//   level. "cp_yard" links to the start and "cp_coin" to "cp_yard": they are the level's objectives
//   0 and 1.
// The ambient hum plays round (-7, 1, -7), full within 3 units and fading out by 14; within 3 units
// of it the camera zooms in. A crate stands at (-6, 0, 6) with a glow above it.

#include "levels/DemoLevelOneEntities.h"

#include <array>
#include <cstdint>

#include "audio/DemoEntitySounds.h"
#include "collision/CollisionMeshWriter.h"
#include "models/DemoModel.h"
#include "models/DemoShapes.h"

namespace {

using Vec = std::array<float, 3>;

const std::array<float, 9> kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// A box-shaped collision mesh of the node, standing on the node's position.
std::int32_t Volume(tools::SceneWriter& scene, const Vec& half)
{
    return std::int32_t(
        scene.AddCollisionMesh(tools::WriteCollisionMesh(CollisionFaces(DemoBox({0, half[1], 0}, half)))));
}

tools::SceneEntity& Placed(tools::SceneWriter& scene, const char* className, const Vec& position)
{
    return scene.AddEntity(className).Matrix("basis", kIdentity).Vector("pos", {position[0], position[1], position[2]});
}

void AddCoin(tools::SceneWriter& scene, const char* className, const char* kind, const Vec& position)
{
    Placed(scene, className, position).String("ID", kind).String("Model name", "Coin");
}

}  // namespace

void AddDemoEntityNodes(tools::SceneWriter& scene, std::int32_t crateModel)
{
    AddCoin(scene, "Coin", "coin", {0, 0.5f, 2.5f});
    AddCoin(scene, "Coin", "coin", {0, 0.5f, 1.5f});
    const std::int32_t row = std::int32_t(scene.AddSpline(
        {{{0, 0.5f, 0.5f}, {0, 0.5f, 0.5f}, {0, 0.5f, -1}}, {{0, 0.5f, -2}, {0, 0.5f, -3.5f}, {0, 0.5f, -3.5f}}},
        false));
    Placed(scene, "CoinSpline", {0, 0, 0})
        .String("ID", "coin")
        .String("Model name", "Coin")
        .Spline("spline", row)
        .Float("spacing", 1.0f);

    Placed(scene, "Checkpoint", {-2.75f, 0, -4.5f})
        .String("nodeName", "cp_yard")
        .String("parentNodeName", "start")
        .CollisionMesh("collisionMesh3", Volume(scene, {6.75f, 1.5f, 0.5f}))
        .Matrix("pivotBasis", kIdentity)
        .Vector("pivotPos", {0, 0.5f, -4.5f});
    Placed(scene, "Trigger Zone", {0, 0, -6.5f})
        .String("nodeName", "bell_zone")
        .CollisionMesh("collisionMesh3", Volume(scene, {9.5f, 1.5f, 0.5f}))
        .String("Event", "Yard_Bell");
    Placed(scene, "Tutorial Point", {0, 0, -8.5f})
        .String("nodeName", "tutorial_pit")
        .CollisionMesh("collisionMesh3", Volume(scene, {0.6f, 1.0f, 0.6f}))
        .String("Localization key", "TUT_PIT");
    Placed(scene, "Sound Source", {-7, 1, -7})
        .String("nodeName", "yard_hum")
        .String("Sound name", kDemoAmbientWave)
        .Float("Distance 1", 3.0f)
        .Float("Distance 2", 14.0f)
        .Float("Volume", 0.6f)
        .Float("Priority", 0.5f);
    Placed(scene, "DeathZone", {0, -9, 15})
        .String("nodeName", "south_pit")
        .CollisionMesh("collisionMesh3", Volume(scene, {12, 3, 5}))
        .String("Death Type", "Pit");

    // Apart from "cp_yard", so that only one tells the avatar where to respawn at a time.
    Placed(scene, "Checkpoint", {6, 0, -4.5f})
        .String("nodeName", "cp_coin")
        .String("parentNodeName", "cp_yard")
        .CollisionMesh("collisionMesh3", Volume(scene, {1.5f, 1.5f, 1.5f}))
        .Matrix("pivotBasis", kIdentity)
        .Vector("pivotPos", {6, 0.5f, -4.5f});
    AddCoin(scene, "Pickup", "LevelCoin", {6, 0.5f, -4.5f});

    Placed(scene, "Rigid", {-6, 0, 6})
        .String("nodeName", "yard_crate")
        .Model("model", crateModel)
        .CollisionMesh("collisionMesh3", Volume(scene, {0.5f, 0.5f, 0.5f}));
    Placed(scene, "Emitter", {-6, 1.3f, 6})
        .String("nodeName", "crate_glow")
        .String("Emitter name", "Full_Object_Interact_Const");
    // The sphere's radius is the length of its basis' first row.
    scene.AddEntity("Camera Control Sphere")
        .Matrix("basis", {3, 0, 0, 0, 3, 0, 0, 0, 3})
        .Vector("pos", {-7, 1, -7})
        .String("nodeName", "hum_zoom")
        .String("Camera type", "Zoom in");
}
