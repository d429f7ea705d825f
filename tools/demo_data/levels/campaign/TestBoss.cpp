// The robot hall: a long hall with two raised walkways down its sides, and the giant robot at its
// far end. Stepping onto the left walkway starts the fight; an anvil cloud hangs over the hall,
// and six hatches round the robot release its sentry robots.

#include <string>
#include <utility>

#include "levels/campaign/Courses.h"

namespace {

tools::SceneEntity Marker(const char* name, const DemoPoint& at)
{
    return Placed("Reference Node", at).String("nodeName", name);
}

CourseLine GiantRobot()
{
    return [](CourseBuild& build) {
        build.Add("Boss Giant Robot", {0, 0, -12}).Integer("Melee collision", 1);
        const DemoPoint spawns[] = {{-6, 0, -13}, {0, 0, -15}, {6, 0, -13}, {-6, 0, -7}, {0, 0, -9}, {6, 0, -7}};
        for (int i = 0; i < 6; ++i)
            build.scene.AddEntity("") = Marker(("Robot_Spawn_" + std::to_string(i + 1)).c_str(), spawns[i]);
        build.scene.AddEntity("") = Marker("Camera_Center", {0, 0, -4});
        build.scene.AddEntity("") = Marker("Waypoint", {0, 0, -8});
        build.Add("Anvil Cloud", {0, 6, -2})
            .CollisionMesh("collisionMesh3", build.Volume({7, 0.25f, 7}))
            .String("Fall Type", "Fall")
            .Float("Anvil Region Size", 10)
            .String("Enable", "Enable_Cloud")
            .String("Disable", "Disable_Cloud");
        for (const char* model : {"Giant_Robot_Worker.model", "Robot_Sentry.model", "Falling_Anvil.model"})
            build.Pack(model);
    };
}

// The two belts down the hall toward the robot, whose speeds the fight sets: a strip 2 wide and 12
// long, drawn as a flattened crate.
CourseLine Conveyors()
{
    return [](CourseBuild& build) {
        const std::pair<const char*, float> belts[] = {{"!dual_conveyor", -4}, {"!conveyor002", 4}};
        for (const auto& [name, x] : belts) {
            build.scene.AddEntity("") = Placed("Escalator", {x, 0, 4})
                                            .String("nodeName", name)
                                            .CollisionMesh("collisionMesh3", build.Volume({1, 0.05f, 6}))
                                            .String("Force vector", "0,0,-2");
            build.scene.AddEntity("StaticObject_NoColl")
                .String("nodeName", std::string(name) + "_belt")
                .Model("model", build.crateModel)
                .Matrix("basis", {2, 0, 0, 0, 0.1f, 0, 0, 0, 12})
                .Vector("pos", {x, 0, 4});
        }
    };
}

}  // namespace

const Course kTestBoss = {
    "Level_VEXCO_Test_Boss.lvl.scene",
    "35.vol",
    &kLabs,
    {Floor(-10, 16, 10, -16), Pad(-8, 0, 1.5f, 3, 20), Pad(8, 0, 1.5f, 3, 20)},
    {Wall({-10.5f, 0, -16}, {-10, 5, 16}), Wall({10, 0, -16}, {10.5f, 5, 16}), Wall({-10, 0, -16.5f}, {10, 5, -16})},
    {CoinRow(1, 6), CoinRow(2, 6), EmitterAt({0, 1, -14}, "Full_Object_Interact_Const"), HumAt({0, 1, 0}), GiantRobot(),
     Conveyors(), TriggerOn(1, "Start Giant Robot")},
    true,
};
