// The crypt: down the stair ramps under the chapel, along the burial niches on narrow ledges and
// up the far stair into the moonlight.

#include "levels/campaign/CourseProps.h"
#include "levels/campaign/Courses.h"

// The first ramps descend toward negative z, 6 to 3.5 and then 3.5 to 1, while piece 9 turns back
// toward positive z and climbs from 2 to 4.5. Between them the three pads rise by 0.3 each, from
// 1.3 to 1.9, to meet piece 8 at 2. The ghost and the skull carry the heights of pieces 4 and 10
// in their own points, so they must change together with those floors.
const Course kGraveyardTwo = {
    "Level_Graveyard_02.lvl.scene",
    "45.vol",
    &kGraveyard,
    {Floor(-4, 4, 4, -2, 6), RampZ(-2, 2, -2, -10, 6, 3.5f), Floor(-6, -10, 6, -16, 3.5f),
     RampZ(-2, 2, -16, -24, 3.5f, 1), Floor(-8, -24, 8, -30, 1), Pad(11, -27, 1.3f, 2, 2), Pad(14.5f, -27, 1.6f, 2, 2),
     Pad(18, -27, 1.9f, 2, 2), Floor(20, -20, 26, -32, 2), RampZ(21, 25, -20, -12, 2, 4.5f),
     Floor(19, -12, 27, -4, 4.5f)},
    {Wall({-6.5f, 3.5f, -16}, {-6, 7, -10}), Wall({6, 3.5f, -16}, {6.5f, 7, -10}), Wall({-8, 1, -30.5f}, {8, 4, -30}),
     Ledge(-10, -27, 4), Ledge(23, -36, 5)},
    {CoinRow(0),
     CoinRow(1),
     CoinRow(2, 5),
     CheckpointOn(2),
     CoinRow(3),
     CoinRow(4, 6),
     CoinArc(4),
     CoinArc(5),
     CoinArc(6),
     CoinArc(7),
     CheckpointOn(8),
     CoinRow(9),
     CoinRow(10),
     CoinAt({-10, 4.5f, -27}, "gold coin"),
     CoinAt({23, 5.5f, -36}, "gold coin"),
     CoinAt({-7.5f, 1.5f, -29.5f}),
     EmitterAt({0, 3, -27}),
     HumAt({0, 4, -13}),
     CrateAt({5, 1, -26}),
     EnemyAt("Ghost", {-6, 1, -28}),
     OnRoute("Skull", {{20.5f, 4.5f, -5}, {25.5f, 4.5f, -5}}, false)},
};
