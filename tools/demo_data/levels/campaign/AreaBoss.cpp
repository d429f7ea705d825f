// Area 91's test range: a round range with a ring of blast walls.

#include "levels/campaign/Courses.h"

const Course kAreaBoss = {
    "Level_Area_91_Boss.lvl.scene",
    "25.vol",
    &kArea91,
    {Floor(-14, 14, 14, -14), Pad(0, -10, 1, 6, 2), Pad(0, 10, 1, 6, 2)},
    {Wall({-10, 0, -1}, {-9, 2, 1}), Wall({9, 0, -1}, {10, 2, 1}), Wall({-14.5f, 0, -14.5f}, {14.5f, 2, -14})},
    {CoinRow(1, 5), CoinRow(2, 5), EmitterAt({0, 1, 0}), HumAt({0, 1, 0})},
    true,
};
