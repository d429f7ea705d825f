// The mall's escalators: switchback ramps up from the food court, a landing between each, and
// a row of planters to the roof garden.

#include "levels/campaign/CourseProps.h"
#include "levels/campaign/Courses.h"

const Course kMallTwo = {
    "Level_Mall_02.lvl.scene",
    "14.vol",
    &kMall,
    {Floor(-6, 6, 6, -4), RampX(6, 14, -4, 0, 0, 2.5f), Floor(14, 2, 20, -10, 2.5f), RampX(14, 6, -6, -10, 2.5f, 5),
     Floor(0, -4, 6, -12, 5), Pad(3, -15, 5.5f, 2, 2), Pad(3, -19, 6, 2, 2), Pad(7, -22, 6.5f, 2, 2),
     Floor(9, -24, 17, -32, 6.5f)},
    {Wall({-6.5f, 0, -4}, {-6, 3, 6}), Wall({-6, 0, 6}, {6, 3, 6.5f}), Ledge(17, 6, 6), Ledge(-3, -8, 8.5f)},
    {CoinRow(0, 4),
     CoinRow(1),
     CoinRow(2),
     CheckpointOn(2),
     CoinRow(3),
     CheckpointOn(4),
     CoinArc(4),
     CoinArc(5),
     CoinArc(6),
     CoinRow(8),
     CoinAt({17, 6.5f, 6}, "gold coin"),
     CoinAt({-3, 9, -8}, "gold coin"),
     CoinAt({-5, 0.5f, 5}),
     EmitterAt({13, 4, -28}),
     HumAt({0, 1, 0}),
     CrateAt({-3, 0, 3}),
     CrateAt({17, 2.5f, -4}),
     EnemyAt("Cop", {17, 2.5f, -2}),
     TiresAt({-4, 0, 4}, 2.5f),
     OnRoute("Fan", {{1, 5.5f, -5}, {5, 5.5f, -5}, {5, 5.5f, -11}, {1, 5.5f, -11}}, true)},
};
