// The graveyard's barrow: a round hollow ringed by standing stones.

#include "levels/campaign/Courses.h"

const Course kGraveyardBoss = {
    "Level_Graveyard_Boss.lvl.scene",
    "46.vol",
    &kGraveyard,
    {Floor(-13, 13, 13, -13), Pad(0, -8, 1, 6, 3)},
    {Wall({-11, 0, -11}, {-10, 3.5f, -10}), Wall({10, 0, -11}, {11, 3.5f, -10}), Wall({-11, 0, 10}, {-10, 3.5f, 11}),
     Wall({10, 0, 10}, {11, 3.5f, 11})},
    {CoinRow(1), CoinRow(0, 6), EmitterAt({0, 2, 0}), HumAt({0, 1, 0})},
    true,
};
