// The mall's ground floor: across the shop floor, over display stands zig-zagging up, a ramp to
// the upper floor and stands across the atrium to the far balcony.

#include "levels/campaign/CourseProps.h"
#include "levels/campaign/Courses.h"

const Course kMallOne = {
    "Level_Mall_01.lvl.scene",
    "13.vol",
    &kMall,
    {Floor(-4, 4, 4, -8), Pad(-3, -11, 0.5f), Pad(2, -14, 1), Pad(-2, -18, 1.5f), RampZ(-4, 0, -21.5f, -29.5f, 1.5f, 4),
     Floor(-8, -29.5f, 4, -40, 4), Pad(-6, -44, 4.8f), Pad(-1, -46, 5.2f), Floor(2, -49, 10, -57, 5.2f)},
    {Wall({-4.5f, 0, -8}, {-4, 2, 4}), Wall({4, 0, -8}, {4.5f, 2, 4}), Ledge(6, -4, 3.5f), Ledge(-10, -35, 7.5f)},
    {CoinRow(0), CoinArc(0), CoinArc(2), CoinRow(5, 4), CheckpointOn(5), CoinArc(6), CoinRow(8),
     CoinAt({6, 4, -4}, "gold coin"), CoinAt({-10, 8, -35}, "gold coin"), CoinAt({3, 0.5f, 3.5f}),
     EmitterAt({0, 2, -2}), HumAt({0, 1, -35}), CrateAt({2, 0, 2}), ZoomAt({6, 6, -53}, 3),
     TriggerOn(8, "Mall_Balcony"), EnemyAt("Cop", {-5, 4, -37}), BeltAt({2, 4, -35}, 1, 2.5f, "0,0,-0.05")},
};
