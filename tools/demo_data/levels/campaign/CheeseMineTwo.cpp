// The cheese caverns: a spiral of cheese wheels climbing round a great pillar, and the bridge
// from its top to the far gallery.

#include "levels/campaign/CourseProps.h"
#include "levels/campaign/Courses.h"

// A level held purely as data, which CourseScene turns into a scene. Coins and checkpoints name
// path pieces by index, so inserting or removing a piece shifts what they land on: CheckpointOn(8)
// is the floor at height 6.2 from which the ramp leaves. Each pad's top is 0.8 above the one
// before, from 0.8 to 5.6. CheckpointOn(4) has to stay ahead of CheckpointOn(8), because
// checkpoints out of path order are refused.
const Course kCheeseMineTwo = {
    "Level_CheeseMine_02.lvl.scene",
    "22.vol",
    &kCheeseMines,
    {Floor(-4, 12, 4, 6), Pad(5, 5, 0.8f), Pad(8, 1, 1.6f), Pad(8, -4, 2.4f), Pad(4, -8, 3.2f), Pad(-1, -8, 4),
     Pad(-5, -4, 4.8f), Pad(-5, 1, 5.6f), Floor(-3, 3, 3, 6, 6.2f), RampX(3, 11, 3, 6, 6.2f, 8),
     Floor(11, 8, 17, 0, 8)},
    {Wall({-2, 0, -5}, {2, 9, -1}), Ledge(0, -3, 11), Ledge(-9, -8, 7.5f), Floor(-12, 12, -6, 6),
     Wall({-12.5f, 0, 5.5f}, {-12, 1, 12.5f}), Wall({-6, 0, 5.5f}, {-5.5f, 1, 12.5f}),
     Wall({-12, 0, 12}, {-6, 1, 12.5f}), Wall({-12, 0, 5.5f}, {-6, 1, 6})},
    {CoinRow(0),
     CoinArc(0),
     CoinArc(1),
     CoinArc(2),
     CoinArc(3),
     CheckpointOn(4),
     CoinArc(4),
     CoinArc(5),
     CoinArc(6),
     CheckpointOn(8),
     CoinRow(9),
     CoinRow(10),
     CoinAt({0, 11.5f, -3}, "gold coin"),
     CoinAt({-9, 8, -8}, "gold coin"),
     CoinAt({3, 0.5f, 11}),
     EmitterAt({0, 9, -3}),
     EmitterAt({14, 9, 4}, "Cheese_Steam"),
     HumAt({0, 2, 8}),
     EnemyAt("Cheese Chomper", {-9, 0, 8}, kQuarterTurn),
     EnemyAt("Cheese Chomper", {-8, 0, 10.5f}, kQuarterTurn),
     PinataAt({-2, 6.2f, 4})},
};
