// The test gauntlet: a ring of narrow plates round the reactor, climbing as it turns, then the
// catwalk out to the control room.

#include "levels/campaign/Courses.h"

const Course kTestTwo = {
    "Level_VEXCO_Test_02.lvl.scene",
    "34.vol",
    &kLabs,
    {Floor(-3, 12, 3, 6), Pad(0, 3, 0.4f, 2, 2), Pad(4.5f, 1, 0.8f, 2, 2), Pad(7, -3, 1.2f, 2, 2),
     Pad(6, -7.5f, 1.6f, 2, 2), Pad(2, -10, 2, 2, 2), Pad(-2.5f, -9, 2.4f, 2, 2), Pad(-6, -6, 2.8f, 2, 2),
     Pad(-7, -1.5f, 3.2f, 2, 2), Floor(-14, 3, -8, -3, 3.5f), RampX(-14, -22, -1, 1, 3.5f, 1),
     Floor(-30, 5, -22, -5, 1)},
    {Wall({-1.5f, 0, -6}, {1.5f, 7, -3}), Ledge(0, -4.5f, 9.5f), Ledge(-11, 6, 6.5f)},
    {CoinRow(0),
     CoinArc(0),
     CoinArc(1),
     CoinArc(2),
     CoinArc(3),
     CoinArc(4),
     CoinArc(5),
     CheckpointOn(5),
     CoinArc(6),
     CoinArc(7),
     CoinArc(8),
     CoinRow(9),
     CoinRow(10),
     CoinRow(11, 4),
     CoinAt({0, 10, -4.5f}, "gold coin"),
     CoinAt({-11, 7, 6}, "gold coin"),
     CoinAt({-29.5f, 1.5f, 4.5f}),
     EmitterAt({0, 7.5f, -4.5f}),
     HumAt({0, 1, -4.5f}),
     ZoomAt({-26, 2, 0}, 3),
     EnemyAt("Robot", {-28, 1, 3})},
};
