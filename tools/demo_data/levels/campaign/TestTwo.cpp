// The test gauntlet: a catwalk west past the reactor's ring of plates, a ramp up to the control
// room and a sentry robot in its far corner. The plates climb round the reactor to a gold coin.

#include "levels/campaign/Courses.h"

const Course kTestTwo = {
    "Level_VEXCO_Test_02.lvl.scene",
    "34.vol",
    &kLabs,
    {Floor(-3, 12, 3, 6), Floor(-14, 13, -3, 5), RampX(-20, -14, 5, 13, 1.5f, 0), Floor(-36, 13, -20, 5, 1.5f)},
    {Wall({-1.5f, 0, -6}, {1.5f, 7, -3}), Wall({-37, 1.5f, 5}, {-36, 4, 13}), Ledge(0, 3, 0.4f), Ledge(4.5f, 1, 0.8f),
     Ledge(7, -3, 1.2f), Ledge(6, -7.5f, 1.6f), Ledge(2, -10, 2), Ledge(-2.5f, -9, 2.4f), Ledge(0, -4.5f, 9.5f),
     Ledge(-11, 2, 6.5f)},
    {CoinRow(0), CoinRow(1, 5), CheckpointOn(1), CoinRow(2), CoinRow(3, 4), CoinAt({0, 10, -4.5f}, "gold coin"),
     CoinAt({-11, 7.5f, 2}, "gold coin"), CoinAt({-2.5f, 3, -9}), EmitterAt({0, 7.5f, -4.5f}), HumAt({0, 1, -4.5f}),
     ZoomAt({-28, 2, 9}, 3), EnemyAt("Robot", {-35, 1.5f, 5.5f})},
};
