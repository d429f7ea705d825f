// The graveyard: a winding path between the tombstones, over the open graves and up the hill
// to the chapel's steps.

#include "levels/campaign/CourseProps.h"
#include "levels/campaign/Courses.h"

// The pieces count from 0 to 10, and the rows, arcs and checkpoints refer to those numbers. The
// routes do not follow the pieces: the red juicer's points use height 0 on piece 3, the skull's 1
// on piece 6, and the purple juicer's closed loop 3.5 on piece 8, one unit inside its edges.
// Moving one of these floors means moving its route as well. Each gold coin floats 0.5 above its
// ledge, such as 4 over 3.5.
const Course kGraveyardOne = {
    "Level_Graveyard_01.lvl.scene",
    "44.vol",
    &kGraveyard,
    {Floor(-3, 3, 3, -6), Floor(-9, -6, 3, -10), Pad(-7, -13, 0, 4, 2), Floor(-9, -16, -3, -24),
     Pad(-0.5f, -20, 0.5f, 2, 3), Pad(3, -20, 1, 2, 3), Floor(5, -16, 11, -26, 1), RampZ(6, 10, -26, -34, 1, 3.5f),
     Floor(4, -34, 12, -40, 3.5f), Pad(8, -42.5f, 4, 4, 2), Floor(4, -45, 12, -52, 4.5f)},
    {Wall({-2, 0, -3}, {-1.5f, 1.2f, -2}), Wall({1.5f, 0, -5}, {2, 1.2f, -4}), Wall({-8, 0, -20}, {-7.5f, 1.2f, -19}),
     Wall({-4.5f, 0, -23}, {-4, 1.2f, -22}), Wall({4, 4.5f, -52.5f}, {12, 8, -52}), Ledge(-12, -20, 3.5f),
     Ledge(14, -38, 7)},
    {CoinRow(0),
     CoinRow(1, 5),
     CoinRow(3),
     CheckpointOn(3),
     CoinArc(3),
     CoinArc(4),
     CoinArc(5),
     CheckpointOn(6),
     CoinRow(7),
     CoinRow(8, 4),
     CoinArc(8),
     CoinRow(10),
     CoinAt({-12, 4, -20}, "gold coin"),
     CoinAt({14, 7.5f, -38}, "gold coin"),
     CoinAt({-8.5f, 0.5f, -23.5f}),
     EmitterAt({-7, 1, -13}),
     EmitterAt({8, 6, -50}),
     HumAt({0, 1, -8}),
     ZoomAt({8, 5, -48}, 3),
     ItemAt("pickup_cauldron", {8, 1, -18}),
     OnRoute("Red Juicer", {{-6.5f, 0, -17}, {-6.5f, 0, -23}}, false),
     OnRoute("Skull", {{10, 1, -17}, {10, 1, -25}}, false),
     OnRoute("Purple Juicer", {{5, 3.5f, -35}, {11, 3.5f, -35}, {11, 3.5f, -39}, {5, 3.5f, -39}}, true)},
};
