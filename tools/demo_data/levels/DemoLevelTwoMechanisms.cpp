/*
 * Places the yard's mechanisms and ties them together by text alone. A zone or lever carries an
 * event name, and the door, gate or bridge that answers it carries the same name in its own
 * property. Coins and ducts are tied to other nodes through parentNodeName instead. The small
 * helpers fill in what the nodes share and return the entity, so that each caller chains on the
 * properties special to it. A misspelt name still compiles, so change both ends of a link
 * together.
 */
#include "levels/DemoLevelTwoMechanisms.h"

#include <array>
#include <string>

#include "models/DemoModel.h"
#include "models/DemoShapes.h"

namespace {

const std::array<float, 9> kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};

tools::SceneEntity& Place(tools::SceneWriter& scene, const char* className, const char* name, const DemoPoint& at)
{
    return scene.AddEntity(className).String("nodeName", name).Vector("pos", at).Matrix("basis", kIdentity);
}

// A box standing on the node's position.
std::int32_t Volume(tools::SceneWriter& scene, const DemoPoint& half)
{
    // The box's middle is raised by half its height, so half sizes {2, 1, 1} span y from 0 to 2
    // above the node, and x from -2 to 2.
    return std::int32_t(
        scene.AddCollisionMesh(tools::WriteCollisionMesh(CollisionFaces(DemoBox({0, half[1], 0}, half)))));
}

tools::SceneEntity& Toggle(tools::SceneWriter& scene, const char* name, const DemoPoint& at, const char* model,
                           const char* animation)
{
    return Place(scene, "Toggle", name, at)
        .String("Model name", model)
        .String("On animation name", animation)
        .String("Off animation name", "FLIP");
}

void AddDoorAndGates(tools::SceneWriter& scene)
{
    // Covers x from 10 to 14 and z from 0 to 2, so a body coming from the start end crosses it
    // before it reaches the door at z = 4.
    Place(scene, "Trigger Zone", "door_zone", {12, 0, 1})
        .CollisionMesh("collisionMesh3", Volume(scene, {2, 1, 1}))
        .String("Event", "Yard_Door_Open");
    Toggle(scene, "yard_door", {12, 0, 4}, "Door_Slide", "Open")
        .Integer("World collision", 1)
        .String("Goto On", "Yard_Door_Open");

    // The lever stands 2 units before its gate, and only the shared name Yard_Gate_Open joins the
    // two.
    Toggle(scene, "gate_lever", {9, 0, 8}, "Lever", "Pull")
        .Integer("Melee collision", 1)
        .Integer("Toggle on Touch", 1)
        .String("When reach On, emit", "Yard_Gate_Open");
    Toggle(scene, "yard_gate", {12, 0, 10}, "Gate", "Raise")
        .Integer("World collision", 1)
        .String("Goto On", "Yard_Gate_Open");

    Toggle(scene, "bridge_lever", {9, 0, 14}, "Lever", "Pull")
        .Integer("Melee collision", 1)
        .Integer("Toggle on Touch", 1)
        .String("When reach On, emit", "Yard_Bridge_Turn");
    Place(scene, "RotatingBridge", "yard_bridge", {13, 0.5f, 16})
        .String("Goto +90", "Yard_Bridge_Turn")
        .String("When stop moving, emit", "Yard_Bridge_Rests");
}

void AddMachines(tools::SceneWriter& scene)
{
    // Half sizes of 1.5, 0.05 and 1.5 around (12, 20) give x from 10.5 to 13.5, y from 0 to 0.1
    // and z from 18.5 to 21.5, exactly the yard_belt box among the level's room blocks.
    Place(scene, "Escalator", "yard_belt!dual_conveyor", {12, 0, 20})
        .CollisionMesh("collisionMesh3", Volume(scene, {1.5f, 0.05f, 1.5f}))
        .String("Force vector", "0.05,0,0");
    Place(scene, "Shrinker", "shrink_booth", {12, 0, 24});
    // Upright in the floor by the booth, and in the yard's far wall.
    Place(scene, "Air Duct", "duct_floor", {9, 0.3f, 27}).Integer("Vertical", 1).String("parentNodeName", "duct_wall");
    Place(scene, "Air Duct", "duct_wall", {18.5f, 0.8f, 30}).Integer("Vertical", 0);
}

void AddCrateSpawnerAndTires(tools::SceneWriter& scene)
{
    Place(scene, "Pinata", "yard_crate", {12, 0, 33})
        .String("Model name", "Crate_Break")
        .String("Hit animation name", "Break")
        .Integer("Melee collision", 1)
        .Integer("Break on Hit", 1)
        .Integer("Breakable", 1);
    // Around the crate's middle at (12, 33), 0.6 to either side and 0.6 beyond it.
    const DemoPoint coins[] = {{11.4f, 0.5f, 33}, {12, 0.5f, 33.6f}, {12.6f, 0.5f, 33}};
    int number = 0;
    for (const DemoPoint& at : coins)
        Place(scene, "Coin", ("crate_coin_" + std::to_string(++number)).c_str(), at)
            .String("parentNodeName", "yard_crate")
            .Integer("Fragment", 1)
            .String("ID", "coin")
            .String("Model name", "Coin");

    Place(scene, "Emitter", "coin_spawner", {16, 0.2f, 2})
        .String("Emitter name", "Full_Object_Interact_Const")
        .Integer("spawner", 1)
        .Float("Period", 2)
        .Float("Max spawns", -1);
    // Shares its x and z with the spawner and is tied to it by parent name, as the crate's coins
    // are to the crate.
    Place(scene, "Coin", "spawned_gold", {16, 0.5f, 2})
        .String("parentNodeName", "coin_spawner")
        .Integer("Fragment", 1)
        .String("ID", "gold coin")
        .String("Model name", "Coin");

    // The volume spans x from 15 to 17, y from 0 to 1 and z from 7 to 9, which is 0.2 more than
    // the solid yard_tires box at each side and on top, so a body resting against the box is
    // already inside it.
    Place(scene, "Tire Pile", "yard_tires", {16, 0, 8})
        .CollisionMesh("collisionMesh3", Volume(scene, {1, 0.5f, 1}))
        .Float("Bounce", 14)
        .String("When bounced, emit", "Yard_Tires_Bounce");
}

}  // namespace

// The header's extern declaration gives this constant external linkage; without it a const at this
// scope would be visible in this file alone.
const std::vector<const char*> kDemoLevelTwoMechanismModels = {"Door_Slide.model",    "Lever.model",
                                                               "Gate.model",          "RuradoVezuz_Bridge_Top.model",
                                                               "ShrinkMachine.model", "Crate_Break.model"};

void AddDemoLevelTwoMechanisms(tools::SceneWriter& scene)
{
    AddDoorAndGates(scene);
    AddMachines(scene);
    AddCrateSpawnerAndTires(scene);
}
