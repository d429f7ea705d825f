// Area 91's crater: stepping stones in an S across the crater, up to the rim and over to the
// radar dish.

#include "levels/campaign/Courses.h"

const Course kAreaTwo = {
    "Level_Area_91_02.lvl.scene",
    "24.vol",
    &kArea91,
    {Floor(-3, 3, 3, -3), Pad(5.5f, 0, 0.3f), Pad(10.5f, 0, 0.6f), Pad(13, -5, 0.9f), Pad(10.5f, -10, 1.2f),
     Pad(5.5f, -10, 1.5f), Pad(1, -12.5f, 1.8f), Pad(1, -17.5f, 2.1f), Pad(5.5f, -20, 2.4f), Pad(10.5f, -20, 2.7f),
     Floor(13, -16, 21, -26, 3)},
    {Ledge(8, -5, 4.5f), Ledge(-3, -20, 5.5f), Wall({21, 3, -26}, {21.5f, 6, -16})},
    {CoinRow(0),
     CoinArc(0),
     CoinArc(1),
     CoinArc(2),
     CoinArc(3),
     CoinArc(4),
     CheckpointOn(5),
     CoinArc(5),
     CoinArc(6),
     CheckpointOn(7),
     CoinArc(7),
     CoinArc(8),
     CoinArc(9),
     CoinRow(10, 4),
     CoinAt({8, 5, -5}, "gold coin"),
     CoinAt({-3, 6, -20}, "gold coin"),
     CoinAt({20.5f, 3.5f, -25.5f}),
     EmitterAt({8, 1, -5}),
     HumAt({0, 1, 0}),
     CrateAt({-2, 0, -2}),
     EnemyAt("Agent", {19, 3, -18}),
     EnemyAt("Cannon Rider", {20, 3, -24}, -kQuarterTurn)},
};
