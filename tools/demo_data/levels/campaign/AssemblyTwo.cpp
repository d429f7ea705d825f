// The assembly towers: up the rising stacks of crates in the loading yard, along the gantry and
// down to the shipping floor.

#include "levels/campaign/CourseProps.h"
#include "levels/campaign/Courses.h"

// Describes the towers as data: a climb from 0 to 6, then a descent to the shipping floor at 1.
// Coin and checkpoint entries name a surface by its place in the first list, counted from 0, so 6
// is the gantry and 10 the shipping floor. Props repeat the height of the surface they stand on,
// so raising one means editing both. Lever and bridge work together through the shared name
// Assembly_Bridge_Turn.
const Course kAssemblyTwo = {
    "Level_VEXCO_Assembly_02.lvl.scene",
    "32.vol",
    &kAssembly,
    {Floor(-4, 4, 4, -4), Pad(6, -2, 1.2f), Pad(9, 2, 2.4f), Pad(13, 0, 3.6f), Pad(13, -5, 4.8f), Pad(9, -8, 6),
     Floor(-12, -10, 6, -7, 6), Pad(-15, -4, 5, 3, 3), Pad(-15, 1, 4, 3, 3), RampZ(-17, -13, 3, 11, 4, 1),
     Floor(-20, 11, -10, 19, 1)},
    {Wall({-12, 6, -10.5f}, {6, 7, -10}), Ledge(2, 3, 3.5f), Ledge(-6, -4, 9)},
    {CoinRow(0),
     CoinArc(0),
     CoinArc(1),
     CoinArc(2),
     CoinArc(3),
     CoinArc(4),
     CoinRow(6, 6),
     CheckpointOn(6),
     CoinArc(6),
     CoinArc(7),
     CoinRow(9),
     CoinRow(10, 4),
     CoinAt({2, 4, 3}, "gold coin"),
     CoinAt({-6, 9.5f, -4}, "gold coin"),
     CoinAt({-19.5f, 1.5f, 18.5f}),
     EmitterAt({13, 5, -5}),
     HumAt({0, 1, 0}),
     CrateAt({-16, 1, 16}),
     ZoomAt({9, 7, -8}, 3),
     EnemyAt("Robot", {-8, 6, -8.5f}),
     BeltAt({-3, 6, -8.5f}, 3, 1.4f, "-0.05,0,0", "!dual_conveyor"),
     PinataAt({4.5f, 6, -9}),
     LeverAt({-11, 1, 18}, "Assembly_Bridge_Turn"),
     BridgeAt({-18, 1.05f, 15}, "Assembly_Bridge_Turn"),
     EnemyAt("Toaster", {-11.5f, 1, 12}, -kQuarterTurn),
     OnRoute("Fan", {{-19, 3, 18.5f}, {-12, 3, 18.5f}}, false)},
};
