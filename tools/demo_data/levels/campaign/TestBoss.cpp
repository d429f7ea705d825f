// The robot hall: a long hall with two raised walkways down its sides, and the giant robot at its
// far end, wired to the wall behind it. Stepping onto the left walkway starts the fight. Six hatches
// in the floor release its sentry robots, two belts run down the hall toward it, and an anvil cloud
// hangs over the middle of the hall, clear of the robot's weak point.

#include <string>
#include <utility>

#include "levels/campaign/Courses.h"

namespace {

tools::SceneEntity Marker(const char* name, const DemoPoint& at)
{
    return Placed("Reference Node", at).String("nodeName", name);
}

// The robot's body blocks the avatar; its weak point stands before its feet.
CourseLine GiantRobot()
{
    return [](CourseBuild& build) {
        build.Add("Boss Giant Robot", {0, 0, -12}).Integer("Melee collision", 1).Integer("World collision", 1);
        build.scene.AddEntity("") = Marker("Camera_Center", {0, 0, -4});
        build.scene.AddEntity("") = Marker("Waypoint", {0, 0, -8});
        for (const char* model : {"Giant_Robot_Worker.model", "Robot_Sentry.model"})
            build.Pack(model);
    };
}

// Hatches A1, B1, C1, A2, B2, C2 in the order of the robot's spawn points, each a toggle that the
// robot's "-Hatch" event opens and its "+Hatch" event closes. B1 lies where the avatar strikes the
// weak point, which is why the robot never opens it while it rests.
CourseLine Hatches()
{
    return [](CourseBuild& build) {
        const std::pair<const char*, DemoPoint> hatches[] = {{"A1", {-6, 0, -13}}, {"B1", {0, 0, -8}},
                                                             {"C1", {6, 0, -13}},  {"A2", {-6, 0, -6}},
                                                             {"B2", {0, 0, -3}},   {"C2", {6, 0, -6}}};
        int spawn = 0;
        for (const auto& [name, at] : hatches) {
            build.scene.AddEntity("") = Marker(("Robot_Spawn_" + std::to_string(++spawn)).c_str(), at);
            build.Add("Toggle", at)
                .String("Model name", "Robot_Hatch")
                .String("On animation name", "Open")
                .String("Off animation name", "FLIP")
                .String("Goto On", std::string("-Hatch") + name)
                .String("Goto Off", std::string("+Hatch") + name);
        }
        build.Pack("Robot_Hatch.model");
    };
}

// A cable from the wall behind the robot snaps at the end of each phase of the fight.
CourseLine Wires()
{
    return [](CourseBuild& build) {
        const DemoPoint boxes[] = {{-5, 4, -16}, {5, 4, -16}, {0, 7, -16}};
        for (int wire = 0; wire < 3; ++wire)
            build.Add("Animated", boxes[wire])
                .String("Model name", "Robot_Wire")
                .String("Animation name", "Snap")
                .String("At last frame", "Persist")
                .String("Goto Play", "+Wire" + std::to_string(wire + 1));
        build.Pack("Robot_Wire.model");
    };
}

// In its boss mode the cloud drops anywhere over its region, the middle of the hall; the avatar at
// the weak point stands outside it.
CourseLine Cloud()
{
    return [](CourseBuild& build) {
        build.Add("Anvil Cloud", {0, 6, 3})
            .CollisionMesh("collisionMesh3", build.Volume({7, 0.25f, 6}))
            .String("Fall Type", "Fall")
            .Float("Anvil Region Size", 10)
            .String("Enable", "Enable_Cloud")
            .String("Disable", "Disable_Cloud");
        build.Pack("Falling_Anvil.model");
    };
}

// A strip 2 wide and 12 long whose texture repeats every 2 units along it, so that a scroll of
// 1.5 texture lengths a second runs at the belt's push of 3 units a second (0.05 a frame).
tools::MeshInput BeltStrip()
{
    tools::MeshInput strip = ShadedBox({-1, 0, -6}, {1, 0.1f, 6}, {0.3f, 0.3f, 0.35f, 1});
    for (std::size_t v = 0; v < strip.positions.size(); ++v)
        strip.texCoords[0][v] = {strip.positions[v][0] / 2, strip.positions[v][2] / 2};
    return strip;
}

// The two belts down the hall toward the robot, whose speeds the fight sets. Each surface scrolls
// toward the robot with the level's scroll block 1 ("!dual_conveyor", which speeds up and back) or
// 2 ("!conveyor002", which the fight stops).
CourseLine Conveyors()
{
    return [](CourseBuild& build) {
        struct Belt {
            const char* name;
            float x;
            const char* material;
        };
        const Belt belts[] = {{"!dual_conveyor", -4, "belt+Scroll_V1"}, {"!conveyor002", 4, "belt+Scroll_V2"}};
        for (const Belt& belt : belts) {
            build.scene.AddEntity("") = Placed("Escalator", {belt.x, 0, 4})
                                            .String("nodeName", belt.name)
                                            .CollisionMesh("collisionMesh3", build.Volume({1, 0.05f, 6}))
                                            .String("Force vector", "0,0,-0.05");
            const std::int32_t strip = build.Model(std::string(belt.name) + "_belt", BeltStrip(), belt.material);
            build.scene.AddEntity("StaticObject_NoColl")
                .String("nodeName", std::string(belt.name) + "_belt")
                .Model("model", strip)
                .Matrix("basis", {1, 0, 0, 0, 1, 0, 0, 0, 1})
                .Vector("pos", {belt.x, 0, 4});
        }
    };
}

}  // namespace

const Course kTestBoss = {
    "Level_VEXCO_Test_Boss.lvl.scene",
    "35.vol",
    &kLabs,
    {Floor(-10, 16, 10, -16), Pad(-8, 0, 1.5f, 3, 20), Pad(8, 0, 1.5f, 3, 20)},
    {Wall({-10.5f, 0, -16}, {-10, 5, 16}), Wall({10, 0, -16}, {10.5f, 5, 16}), Wall({-10, 0, -16.5f}, {10, 8, -16})},
    {CoinRow(1, 6), CoinRow(2, 6), EmitterAt({0, 1, -14}, "Full_Object_Interact_Const"), HumAt({0, 1, 0}), GiantRobot(),
     Hatches(), Wires(), Cloud(), Conveyors(), TriggerOn(1, "Start Giant Robot")},
    true,
};
