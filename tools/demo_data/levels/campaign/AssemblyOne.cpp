// The assembly hall: along the conveyor lines, narrow belts with gaps between them, across the
// tops of the presses and up the loading ramp to the dispatch bay, past a store room by the start.

#include "levels/campaign/CourseProps.h"
#include "levels/campaign/Courses.h"

const Course kAssemblyOne = {
    "Level_VEXCO_Assembly_01.lvl.scene",
    "31.vol",
    &kAssembly,
    {Floor(-4, 4, 4, -4), Pad(0, -9, 1, 2, 8), Pad(0, -17.5f, 1, 2, 6), Pad(0, -23, 1.5f, 3, 3),
     Pad(5, -23, 1.5f, 4, 3), Pad(10.5f, -23, 2, 3, 3), Pad(10.5f, -17, 2.5f, 3, 5), RampZ(9, 12, -14.5f, -4, 2.5f, 5),
     Floor(5, -4, 15, 4, 5)},
    {Wall({-1.5f, 0, -13}, {1.5f, 0.5f, -12}), Wall({3, 1.5f, -25}, {12, 3, -24.5f}), Ledge(4, -12, 4.5f),
     Ledge(16, -24, 5), Floor(-1.5f, 4, 1.5f, 7)},
    {CoinRow(0),
     CoinRow(1, 5),
     CoinArc(1),
     CoinRow(2),
     CheckpointOn(3),
     CoinArc(3),
     CoinRow(4),
     CoinArc(4),
     CheckpointOn(5),
     CoinArc(5),
     CoinRow(7),
     CoinRow(8, 4),
     CoinAt({4, 5, -12}, "gold coin"),
     CoinAt({16, 5.5f, -24}, "gold coin"),
     CoinAt({-3.5f, 0.5f, -3.5f}),
     CoinAt({0, 0.5f, 6}, "gold coin"),
     LeverAt({3, 0, 3}, "Assembly_Store_Open"),
     DoorAt({0, 0, 4.3f}, "Assembly_Store_Open"),
     EmitterAt({0, 2, -12}),
     EmitterAt({13, 6, 2}),
     HumAt({0, 1, -10}),
     CrateAt({2, 0, 2}),
     CrateAt({-2, 0, 2})},
};
