// The cheese mine's shaft: down a walled tunnel, across the cart rails' gaps and down the
// ledges of the shaft, over a gap and down the steps to the cheese face.

#include "levels/campaign/CourseProps.h"
#include "levels/campaign/Courses.h"

const Course kCheeseMineOne = {
    "Level_CheeseMine_01.lvl.scene",
    "21.vol",
    &kCheeseMines,
    {Floor(-3, 3, 3, -12, 6), Pad(0, -16, 6, 3, 4), Pad(0, -21.5f, 6, 3, 4), RampZ(-2, 2, -24.5f, -32.5f, 6, 3.5f),
     Floor(-2, -32.5f, 8, -38.5f, 3.5f), Pad(11, -35.5f, 2.5f, 3, 4), Pad(14.5f, -35.5f, 1.5f, 4, 4),
     Pad(18.5f, -35.5f, 0.5f, 4, 4), Floor(20.5f, -31.5f, 28.5f, -39.5f, 0)},
    {Wall({-3.5f, 6, -12}, {-3, 9, 3}), Wall({3, 6, -12}, {3.5f, 9, 3}), Wall({-3.5f, 9, -12}, {3.5f, 9.5f, 3}),
     Ledge(8, -40.5f, 6.5f), Ledge(24, -30.5f, 3)},
    {CoinRow(0, 5), CoinArc(0), CoinArc(1), CoinRow(3), CheckpointOn(4), CoinArc(5), CoinArc(6), CoinArc(7),
     CoinAt({8, 7, -40.5f}, "gold coin"), CoinAt({24, 3.5f, -30.5f}, "gold coin"), CoinAt({-2.5f, 6.5f, -11}),
     EmitterAt({0, 9, -6}), EmitterAt({27, 3, -31}, "Cheese_Steam"), HumAt({0, 7, -4}), CrateAt({5, 3.5f, -38}),
     ItemAt("pickup_crystal_yellow", {6.5f, 3.5f, -38}),
     AnimatedAt({-1.5f, 3.5f, -38}, "Falling_Platform_Wood_01", "Fall")},
};
