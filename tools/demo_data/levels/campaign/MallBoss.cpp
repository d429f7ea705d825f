// The mall's pizza kitchen: a square arena with a raised counter in each corner.

#include "levels/campaign/Courses.h"

const Course kMallBoss = {
    "Level_Mall_Boss.lvl.scene",
    "15.vol",
    &kMall,
    {Floor(-12, 12, 12, -12), Pad(-9, -9, 1), Pad(9, -9, 1), Pad(-9, 9, 1), Pad(9, 9, 1)},
    {Wall({-12.5f, 0, -12.5f}, {12.5f, 3, -12}), Wall({-12.5f, 0, -12}, {-12, 3, 12.5f}),
     Wall({12, 0, -12}, {12.5f, 3, 12.5f})},
    {CoinRow(1), CoinRow(2), CoinRow(3), CoinRow(4), EmitterAt({0, 2, -10}), HumAt({0, 1, 0})},
    true,
};
