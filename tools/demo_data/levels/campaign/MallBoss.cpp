// The mall's pizza kitchen: a square arena with a raised counter in three corners and the pizza
// oven in the fourth, throwing toward the far corner over a 4 x 4 grid of floor tiles. Entering
// the kitchen starts the fight; three fans fly their routes while the oven can be hit.

#include <string>

#include "levels/campaign/Courses.h"

namespace {

tools::SceneEntity Marker(const char* name, const DemoPoint& at)
{
    return Placed("Reference Node", at).String("nodeName", name);
}

// The tiles, 3 across, columns A to D along x and rows 1 to 4 along z, row 1 nearest the oven: a
// tile drops when its "+" event comes and rises again at its "-" event.
CourseLine Tiles()
{
    return [](CourseBuild& build) {
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column) {
                const std::string tile = std::string("Tile") + char('A' + column) + char('1' + row);
                build.scene.AddEntity("") =
                    Placed("Toggle", {-4.5f + 3.0f * float(column), 0, -4.5f + 3.0f * float(row)})
                        .String("nodeName", tile)
                        .String("Model name", "Falling_Platform_Wood_01")
                        .String("On animation name", "Fall")
                        .String("Off animation name", "FLIP")
                        .String("Goto On", "+" + tile)
                        .String("Goto Off", "-" + tile);
            }
        build.Pack("Falling_Platform_Wood_01.model");
    };
}

CourseLine PizzaOven()
{
    return [](CourseBuild& build) {
        build.Add("Boss Pizza Oven", {-8, 0, -8}).Integer("Melee collision", 1);
        build.scene.AddEntity("") = Marker("Camera_Center", {0, 0, 0});
        build.scene.AddEntity("") = Marker("Waypoint", {-3, 0, -3});
        for (const char* model : {"Pizza_Oven.model", "Pizza.model", "MOVEX_Fan.model"})
            build.Pack(model);
        // Walking up to the oven starts the fight.
        build.Add("Trigger Zone", {-5, 0, -5})
            .CollisionMesh("collisionMesh3", build.Volume({2, 1.5f, 2}))
            .String("Event", "Start Pizza");
    };
}

}  // namespace

const Course kMallBoss = {
    "Level_Mall_Boss.lvl.scene",
    "15.vol",
    &kMall,
    {Floor(-12, 12, 12, -12), Pad(9, -9, 1), Pad(-9, 9, 1), Pad(9, 9, 1)},
    {Wall({-12.5f, 0, -12.5f}, {12.5f, 3, -12}), Wall({-12.5f, 0, -12}, {-12, 3, 12.5f}),
     Wall({12, 0, -12}, {12.5f, 3, 12.5f})},
    {CoinRow(1), CoinRow(2), CoinRow(3), EmitterAt({0, 2, -10}), HumAt({0, 1, 0}), Tiles(), PizzaOven(),
     Route("Spline1", {{-6, 1, -6}, {6, 1, -6}, {6, 1, 6}, {-6, 1, 6}}, true),
     Route("Spline2", {{-9, 1, 3}, {9, 1, 3}}, false), Route("Spline3", {{3, 1, -9}, {3, 1, 9}}, false)},
    true,
};
