// Area 91's airfield: along the runway, over the hangar roofs at their different heights and
// down the ramp to the landing pad.

#include "levels/campaign/CourseProps.h"
#include "levels/campaign/Courses.h"

// Describes the airfield purely as data, with the main path in the first list and side pieces in
// the second. The numbers in the coin and checkpoint entries count from 0 through the first list,
// so 6 is the ramp and 7 the landing pad; inserting a surface shifts them. The ramp repeats its
// neighbours' heights, 3.2 and 0.5, to meet both flush.
const Course kAreaOne = {
    "Level_Area_91_01.lvl.scene",
    "23.vol",
    &kArea91,
    {Floor(-3, 4, 3, -20), Pad(-5.5f, -23, 1, 3, 4), Pad(-5.5f, -28.5f, 2, 3, 4), Pad(-1, -32, 1.5f, 3, 4),
     Pad(4, -32, 2.5f, 3, 4), Pad(9, -32, 3.2f, 4, 4), RampX(11, 19, -34, -30, 3.2f, 0.5f),
     Floor(19, -26, 29, -38, 0.5f)},
    {Wall({-3.5f, 0, -20}, {-3, 0.6f, 4}), Wall({3, 0, -20}, {3.5f, 0.6f, 4}), Ledge(9, -26, 6),
     Ledge(24, -42, 3.5f, 4, 2)},
    {CoinRow(0, 6),
     CoinArc(0),
     CoinArc(1),
     CoinArc(2),
     CoinArc(3),
     CheckpointOn(4),
     CoinArc(4),
     CoinRow(6),
     CoinRow(7, 4),
     CoinAt({9, 6.5f, -26}, "gold coin"),
     CoinAt({24, 4, -42}, "gold coin"),
     CoinAt({0, 0.5f, 3}),
     EmitterAt({0, 1, -10}),
     EmitterAt({24, 1, -32}),
     HumAt({0, 1, -5}),
     CrateAt({2, 0, -18}),
     ZoomAt({9, 4, -32}, 3),
     EnemyAt("Agent", {27, 0.5f, -28}),
     EnemyAt("Vacuum", {28, 0.5f, -37}, -kQuarterTurn),
     ShrinkerAt({21, 0.5f, -36}),
     DuctsBetween({23.5f, 0.5f, -36.5f}, true, {9, 3.2f, -33.5f}, true)},
};
