// The cheese mine's shaft: down a walled tunnel, across the cart rails' gaps and down the
// ledges of the shaft to the cheese face.

#include "levels/campaign/CourseProps.h"
#include "levels/campaign/Courses.h"

const Course kCheeseMineOne = {
    "Level_CheeseMine_01.lvl.scene",
    "21.vol",
    &kCheeseMines,
    {Floor(-3, 3, 3, -12, 6), Pad(0, -15, 6, 3, 2), Pad(0, -19, 6, 3, 2), RampZ(-2, 2, -21, -29, 6, 3.5f),
     Floor(-2, -29, 8, -35, 3.5f), Pad(11, -32, 2.5f), Pad(14, -28, 1.5f), Pad(17, -24, 0.5f),
     Floor(19, -20, 27, -28, 0)},
    {Wall({-3.5f, 6, -12}, {-3, 9, 3}), Wall({3, 6, -12}, {3.5f, 9, 3}), Wall({-3.5f, 9, -12}, {3.5f, 9.5f, 3}),
     Ledge(8, -38, 6.5f), Ledge(22, -31, 3)},
    {CoinRow(0, 5), CoinArc(0), CoinArc(1), CoinRow(3), CheckpointOn(4), CoinArc(5), CoinArc(6), CoinArc(7),
     CoinAt({8, 7, -38}, "gold coin"), CoinAt({22, 3.5f, -31}, "gold coin"), CoinAt({-2.5f, 6.5f, -11}),
     EmitterAt({0, 9, -6}), EmitterAt({23, 3, -24}, "Cheese_Steam"), HumAt({0, 7, -4}), CrateAt({5, 3.5f, -33}),
     ItemAt("pickup_crystal_yellow", {6, 3.5f, -33}), AnimatedAt({-1, 3.5f, -34}, "Falling_Platform_Wood_01", "Fall")},
};
