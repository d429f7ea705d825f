// The ghost ship's quarterdeck: a wide deck with the wheel's platform at its stern.

#include "levels/campaign/Courses.h"

const Course kGhostShipBoss = {
    "Level_Ghostship_Boss.lvl.scene",
    "43.vol",
    &kGhostShip,
    {Floor(-9, 14, 9, -14), Pad(0, -11, 1.5f, 10, 4)},
    {Wall({-9.5f, 0, -14}, {-9, 1.5f, 14}), Wall({9, 0, -14}, {9.5f, 1.5f, 14}), Wall({-0.5f, 0, 2}, {0.5f, 9, 3})},
    {CoinRow(1, 6), CoinRow(0, 5), EmitterAt({0, 2, 0}), HumAt({0, 1, 0})},
    true,
};
